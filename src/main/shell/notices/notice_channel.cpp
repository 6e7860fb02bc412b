/*
 * Splits a notice three ways by its category: spoken text goes into the queue, a sound is played
 * at once, and shown text is put in front of the info text. The timer later takes one queue entry
 * per tick and speaks it if it is still in time. A failed speech comes back through Hinweis as a
 * shown notice.
 */
#include "main/shell/notices/notice_channel.h"

#include "main/shell/notices/spoken_notice_text.h"
#include "platform/machine/system_info.h"

#include <QFileInfo>

namespace korvian {
namespace {

constexpr int kErsteAlarmKategorie = 201;
constexpr int kErzwungeneKategorie = 215;
constexpr int kErsteSprachCheck = 220;
constexpr int kRohdatenCheck = 39;  // "GPS Rohdaten ausgeben"
constexpr int kRohdatenPauseMs = 1500;

// The upper bounds belong to the lower range: 2, 102 and 202 all give 2, but 100 and 200 both give
// 100, not 0.
int sprachklasse(int Kat) {
  if (Kat <= 100) return Kat;
  if (Kat <= 200) return Kat - 100;
  return Kat - 200;
}

QString sprechFehlerText(const SpeakResult& result) {
  switch (result.status) {
    case SpeakResult::Status::NoAudioDevice:
      return QStringLiteral("Speak Error! No Audio Device!");
    case SpeakResult::Status::VoiceFailed:
      return QStringLiteral("Speak Error! Please change Voice!");
    case SpeakResult::Status::Ok:
    case SpeakResult::Status::Failed:
      break;
  }
  return QStringLiteral("Speak Error! ") + result.text;
}

}  // namespace

NoticeChannel::NoticeChannel(NoticeView& view, const SettingsArrays& settings,
                             const LanguageTexts& texts, const ClockShift& zeit, SoundPlayer& sound,
                             const DebugLog& log)
    : view_(view), settings_(settings), texts_(texts), zeit_(zeit), sound_(sound), log_(log) {
  Sprache.setInterval(kSpracheIntervallMs);
  connect(&Sprache, &QTimer::timeout, this, &NoticeChannel::SpracheTick);
}

// Destroys the previous voice. Entries already queued stay, and without a voice the ticks take
// them out unspoken.
void NoticeChannel::setSpeechVoice(std::unique_ptr<SpeechVoice> voice) {
  voice_ = std::move(voice);
  SpracheAktiv = voice_ != nullptr;
}

// The function captures this channel by pointer, so it must not be called after the channel is
// gone.
HinweisFunktion NoticeChannel::hinweisFunktion() {
  return [this](const QString& text, int kat, bool ton, int dauer) { Hinweis(text, kat, ton, dauer); };
}

// An empty text is neither spoken nor shown but may still sound. Queueing comes before showing, so
// when the pause in anzeigen lets events run, a tick already finds the notice.
void NoticeChannel::Hinweis(const QString& HText, int Kat, bool SndPlay, int DurMeld) {
  if (log_.DebugModus()) log_.DebugAusgabe(QString(), QStringLiteral("Hinweis -> ") + HText);
  const int klasse = sprachklasse(Kat);
  if (SpracheAktiv && !HText.isEmpty() && klasse > 0 && sprachklasseErlaubt(klasse, Kat)) {
    sprachausgabe(HText, Kat, DurMeld);
  }
  if (SndPlay && klasse >= 1 && klasse <= 5) tonAbspielen(klasse);
  if (Kat < 100 && !HText.isEmpty()) anzeigen(HText);
}

// Compares the category, not the class: 215 passes with its check off, while 15 and 115 still need
// check 235. The size is tested before the read, so a class beyond the settings is refused.
bool NoticeChannel::sprachklasseErlaubt(int klasse, int Kat) const {
  const int check = kErsteSprachCheck + klasse;
  return Kat == kErzwungeneKategorie || (check < settings_.EinstCheck.size() && settings_.EinstCheck[check]);
}

void NoticeChannel::sprachausgabe(const QString& HText, int Kat, int DurMeld) {
  const bool beschaeftigt = SpracheBeschaeftigt();
  const bool alarm = Kat >= kErsteAlarmKategorie;
  if (!beschaeftigt && voice_) voice_->setPriority(alarm ? SpeechPriority::Alert : SpeechPriority::Normal);
  const QString text = gesprochenerText(HText, texts_.german(), SystemAPI::OSKlasse());
  const QDateTime ablauf = zeit_.ZeitJetzt().addSecs(DurMeld);
  // An alert jumps the queue only while speech is busy; the entry taken last is then put back
  // behind it and the voice is stopped. Otherwise it waits behind the entries already there.
  if (!alarm || !beschaeftigt) {
    warteschlange.einreihen(text, ablauf);
  } else {
    warteschlange.alarmEinschieben(text, ablauf);
    if (voice_) voice_->stop();
  }
  // Switched on, not restarted: steady notices must not keep postponing the tick.
  if (!Sprache.isActive()) Sprache.start();
}

void NoticeChannel::tonAbspielen(int klasse) {
  const QStringList& werte = settings_.EinstWerte[1];
  const int nummer = kErsteSprachCheck + klasse;
  // A value of one character or none counts as no sound file.
  if (nummer >= werte.size() || werte[nummer].size() <= 1) return;
  if (QFileInfo(werte[nummer]).isFile()) sound_.play(werte[nummer]);
}

void NoticeChannel::infoVoranstellen(const QString& zeile) { infoText_ = zeile + infoText_.left(kInfoTextRest); }

void NoticeChannel::anzeigen(const QString& HText) {
  infoText_ = HText + QLatin1String("\n--------------\n") + infoText_.left(kInfoTextRest);
  infoGeaendert_ = true;
  // While that timer runs the text only waits, marked as changed; showing, redrawing and the pause
  // are skipped.
  if (view_.ablaufTimerLaeuft()) return;
  view_.infoTextZeigen(infoText_);
  if (!view_.einfacheSteuerelemente()) view_.GDIZeichnen();
  if (kRohdatenCheck < settings_.EinstCheck.size() && settings_.EinstCheck[kRohdatenCheck]) {
    view_.Pause(kRohdatenPauseMs);
  }
}

void NoticeChannel::Sprechen(const QString& text, bool asynchron) {
  if (text.isEmpty() || !SpracheAktiv || !voice_) return;
  const SpeakResult result = voice_->speak(text, asynchron);
  // Category 0 has speech class 0, which is neither spoken nor sounded, so a failing voice cannot
  // set off another failing announcement.
  if (!result.ok()) Hinweis(sprechFehlerText(result), 0, true, 120);
}

bool NoticeChannel::SpracheBeschaeftigt() const {
  const bool spricht = SpracheAktiv && voice_ && voice_->isSpeaking();
  return NaviAnsageZeit != 0 || spricht;
}

void NoticeChannel::letzteAnsageWiederholen() {
  if (!SpracheAktiv) return;
  warteschlange.wiederholen(zeit_.ZeitJetzt().addSecs(kWiederholungSekunden));
  if (!Sprache.isActive()) Sprache.start();
}

void NoticeChannel::SpracheTick() {
  // An error notice raised by Sprechen may pause and let events run; a tick arriving then returns
  // here and takes no second entry.
  if (tickLaeuft_) return;
  tickLaeuft_ = true;
  if (warteschlange.HinweisAnzahl > 0 && !SpracheBeschaeftigt()) {
    const HinweisEintrag kopf = warteschlange.kopfNehmen();
    // Stopped before speaking, so a notice queued during Sprechen finds the timer off and starts
    // it again; stopping afterwards would leave that notice without a tick.
    if (warteschlange.HinweisAnzahl == 0) {
      Sprache.stop();
      Sprache.setInterval(kSpracheIntervallMs);
    }
    // An entry with empty text, or one at or past its expiry, is dropped and still uses up this
    // tick.
    if (!kopf.Text.isEmpty() && zeit_.ZeitJetzt() < kopf.Ablauf) Sprechen(kopf.Text, true);
  }
  tickLaeuft_ = false;
}

}  // namespace korvian

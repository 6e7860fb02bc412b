#pragma once

#include "common/run/debug_log.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/notice_function.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/notices/notice_queue.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/notices/notice_view.h"
#include "main/shell/settings/settings_arrays.h"
#include "platform/sound/sound_player.h"
#include "platform/sound/speech_voice.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace korvian {

// Longest part of the previous info text kept below a new notice.
inline constexpr int kInfoTextRest = 1200;
// Lifetime of a repeated announcement.
inline constexpr int kWiederholungSekunden = 30;
// Interval of the `Sprache` timer.
inline constexpr int kSpracheIntervallMs = 2000;

// The one channel through which the main program tells the user something: the info text of
// the main window, a notice sound and the spoken queue (`GPSWindow.Hinweis` forwards here).
//
// Category `Kat` of a notice: 0..99 shown, 100..200 never shown, 201..255 alerts (never shown,
// they interrupt a running announcement). The speech class is Kat, Kat - 100 or Kat - 200;
// class c is spoken when check 220 + c is set, class 15 always, class 0 never.
// Everything runs on the main thread; `Hinweis` may arrive while a synchronous `Sprechen` or a
// `Pause` lets events run.
class NoticeChannel : public QObject, public NoticeSink {
 public:
  NoticeChannel(NoticeView& view, const SettingsArrays& settings, const LanguageTexts& texts,
                const ClockShift& zeit, SoundPlayer& sound, const DebugLog& log = programDebugLog());

  // `SpeechVoice`: the program's voice; none (nullptr) when it could not be created.
  // `SpracheAktiv` follows: true with a voice.
  void setSpeechVoice(std::unique_ptr<SpeechVoice> voice);
  SpeechVoice* speechVoice() const { return voice_.get(); }

  // `GPSWindow.Hinweis`: HText, category, sound, lifetime in the speech queue in seconds.
  void Hinweis(const QString& HText, int Kat, bool SndPlay, int DurMeld) override;
  // The entry in the form the GPS core and later callers take.
  HinweisFunktion hinweisFunktion();

  // `SystemAPI.Sprechen`: speaks at once; errors become category-0 notices.
  void Sprechen(const QString& text, bool asynchron);
  // `SystemAPI.SpracheBeschaeftigt`: the voice speaks or `NaviAnsageZeit` is set.
  bool SpracheBeschaeftigt() const;

  // The `Sprache` timer's tick: hands the head of the queue to the voice when it is idle.
  void SpracheTick();
  // The repeat key: while the program speaks, the last announcement is queued again for 30 s.
  void letzteAnsageWiederholen();

  // The info text of the main window, newest notice first, and whether it changed since the
  // drawing code last cleared the flag.
  const QString& infoText() const { return infoText_; }
  bool infoGeaendert() const { return infoGeaendert_; }
  // A received sentence in front of the info text (the raw-data view); the older text is kept
  // up to the length a notice keeps, so a long reception never grows it without bound.
  void infoVoranstellen(const QString& zeile);
  void infoGeaendertLoeschen() { infoGeaendert_ = false; }

  // True when the voice exists and may be used (cleared at program end while it still speaks).
  bool SpracheAktiv = false;
  // Millisecond tick of an announcement of another program, 0 when none: while set, the own
  // voice counts as busy and the queue waits.
  qint64 NaviAnsageZeit = 0;
  // The queue; the repeat key reads and writes its slots and count.
  HinweisWarteschlange warteschlange;
  // The `Sprache` timer; it runs only while notices wait.
  QTimer Sprache;

 private:
  void sprachausgabe(const QString& HText, int Kat, int DurMeld);
  void tonAbspielen(int klasse);
  void anzeigen(const QString& HText);
  bool sprachklasseErlaubt(int klasse, int Kat) const;

  NoticeView& view_;
  const SettingsArrays& settings_;
  const LanguageTexts& texts_;
  const ClockShift& zeit_;
  SoundPlayer& sound_;
  const DebugLog& log_;
  std::unique_ptr<SpeechVoice> voice_;
  QString infoText_;
  bool infoGeaendert_ = false;
  bool tickLaeuft_ = false;
};

}  // namespace korvian

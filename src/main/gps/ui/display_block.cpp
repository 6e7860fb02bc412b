/*
 * Brings the instrument window's labels, gauges and measurements up to date from the evaluated
 * receiver state. A sentence passes through nachSatz, which writes the labels and runs the
 * measurements; the gauges wait for zeigerZeichnen, so several sentences can share one redraw.
 * Flags such as kompassNeu_ and ggaNeu_ carry what changed from the one to the other and are
 * cleared after the drawing. ohneEmpfang_ marks lost reception: it is set when the receiver's
 * lines are emptied, cleared by the next evaluated sentence, and read by the sky view and the HDOP
 * bar to draw themselves empty. Settings are read from the window by number at the moment of use,
 * so a change counts from the next update.
 */
#include "main/gps/ui/display_block.h"

#include "common/vb/vb_dates.h"
#include "common/vb/vb_val.h"
#include "main/gps/nmea/coordinate_display.h"
#include "main/gps/receiver/status_texts.h"
#include "main/gps/ui/display_texts.h"
#include "main/gps/ui/gauges.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"

#include <QPixmap>
#include <QTime>

#include <cmath>

namespace korvian {
namespace {

constexpr int kRohdatenGrenze = 1000;
// In the unit of the fix's speed. A new speed asks for a compass redraw only above this value; at
// exactly 2 the needle stays as drawn.
constexpr double kKompassAbTempo = 2;

// Settings the display reads.
constexpr int kCheckEmpfangsbalken = 30;
constexpr int kCheckRohdaten = 39;
constexpr int kCheckPuffer = 40;
constexpr int kCheckSatSystem = 42;
constexpr int kCheckSatInfo = 43;
constexpr int kCheckHoehe = 48;
constexpr int kCheckGeoid = 49;
constexpr int kCheckAngepasstFuerAlles = 62;
constexpr int kCheckLangerText = 36;
// Option numbers count in EinstOptions and check numbers in EinstCheck, so option 30 and check 30
// are two unrelated settings.
constexpr int kOptionGradMinNmea = 15;
constexpr int kOptionGradMin = 16;
constexpr int kOptionGradDezimal = 18;
constexpr int kCheckSatPositionen = 70;
constexpr int kCheckMeilen = 204;
// [Text] 54: the sky view without a satellite in view.
constexpr int kTextKeinGsvSignal = 54;
// [Text] 2: both speed labels while the receiver is silent.
constexpr int kTextFehler = 2;

// Takes size, font and colours afresh for each drawing, so a resized or recoloured box is right at
// its next redraw.
Instrumentkasten kastenVon(const WindowControl& box) {
  return {static_cast<double>(box.Width()), static_cast<double>(box.Height()), box.font(), box.ForeColor(),
          box.BackColor(), {}};
}

// In days, like the fix times: 0.00008 × 86400 s is about 6.9 s. The fix must be older than this
// before the acceleration timing is told that it is stable.
constexpr double kStabilNachTagen = 0.00008;
constexpr qint64 kMsProTag = 86400000;

// A span of days as a time of day in `muster` (spans outside one day wrap).
QString dauer(double tage, const char* muster) {
  // The remainder keeps the sign of the span, so a negative one gets a day added below: -0.25 days
  // gives -21600000 ms, then 64800000 ms, shown as 18:00:00. A span of 1.5 days wraps to 12:00:00.
  // Without both steps QTime would get a value outside its day.
  const qint64 ms = std::llround(tage * kMsProTag) % kMsProTag;
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms < 0 ? ms + kMsProTag : ms))
      .toString(QString::fromLatin1(muster));
}
constexpr int kCheckInfoFenster = 234;

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// messTexte_ must stay declared before the two measurements and profil_ before profilAnzeige_,
// since each is handed on to them. The window, evaluation, buffer, templates and clock are held by
// reference and must outlive this object.
GpsAnzeigeblock::GpsAnzeigeblock(GPSWindow& window, NmeaAuswertung& auswertung, const NmeaPuffer& puffer,
                                 const TemplateEnvironment& vorlagen, const Clock& clock, StatistikWerte& rekorde)
    : window_(window), auswertung_(auswertung), puffer_(puffer), vorlagen_(vorlagen), clock_(clock),
      messTexte_(vorlagen), beschleunigung_(clock, rekorde, messTexte_), steigung_(clock, messTexte_),
      profilAnzeige_(vorlagen, profil_) {}

void GpsAnzeigeblock::nachSatz(const AuswertungsErgebnis& ergebnis) {
  // The raw view takes any sentence with a matching checksum, also one that is not evaluated;
  // everything after the next line needs an evaluated one.
  if (ergebnis.pruefsummeStimmt) rohdaten(ergebnis.satz);
  if (ergebnis.art != AuswertungsErgebnis::Art::Ausgewertet) return;
  // Cleared before the labels are written, so that the following gauge drawing shows satellites
  // and the HDOP bar again.
  ohneEmpfang_ = false;
  empfangGehabt_ = true;
  // A GNS taken in place of GGA counts as one.
  if (auswertung_.zustand.GGAGesehen) ggaNeu_ = true;
  uhrUndStatus();
  // Distances and coordinates are rewritten only after a position sentence; the other lines follow
  // every evaluated one.
  block(ergebnis.positionssatz);
}

void GpsAnzeigeblock::auffrischen(int auftrag) {
  // Both flags are needed: before the first evaluated sentence there is nothing to keep off, and
  // the refresh takes the other branch even if the receiver was already reported silent.
  if (ohneEmpfang_ && empfangGehabt_) {
    // Nothing came since the reception stopped: the receiver's lines stay empty.
    setzen("GPS_Status", ohneVerbindungText(text(kTextOhneVerbindung)));
    // The distances do not come from the emptied lines, so they may still be refreshed. Any
    // request other than 1 leaves them as they are.
    if (auftrag == 1) kilometer();
  } else {
    uhrUndStatus();
    if (auftrag == 1) block(true);
  }
  zeigerZeichnen(true);
}

// Rebuilds the texts from the stored state without evaluating, measuring or drawing a gauge. Lines
// tied to a setting are rewritten only while that setting is on.
void GpsAnzeigeblock::spracheNeu() {
  const GpsAuswertungsZustand& z = auswertung_.zustand;
  const AnzeigetextEinstellungen e{.meilen = check(kCheckMeilen), .geoid = check(kCheckGeoid)};
  // Only a line that shows something: what was taken off stays off.
  const auto neu = [this](const char* name, const QString& inhalt) {
    // An empty label is the sign that empfangWeg or a setting took the line off; writing it here
    // would bring old receiver data back.
    const WindowControl* label = control(name);
    if (label != nullptr && !label->text().isEmpty()) setzen(name, inhalt);
  };
  neu("Kilometer", Anzeigetexte::kilometer(vorlagen_, auswertung_.fix, e));
  if (check(kCheckSatInfo)) neu("GPS_Satelliten", Anzeigetexte::satelliten(vorlagen_, z, auswertung_.satelliten));
  if (check(kCheckPuffer)) neu("Buffer", Anzeigetexte::puffer(vorlagen_, puffer_.size()));
  neu("GPS_Empfang", Anzeigetexte::empfang(vorlagen_, z.HDOP));
  if (check(kCheckHoehe)) neu("GPS_Hoehe", Anzeigetexte::hoehe(vorlagen_, z, e));
  if (profilGezeigt()) neu("Hoehenwerte", profilAnzeige_.hoehenwerteText());
}

bool GpsAnzeigeblock::profilGezeigt() const { return (check(0) && check(2)) || check(50); }

void GpsAnzeigeblock::ausfall() {
  setzen("GPS_Status", ohneVerbindungText(text(kTextOhneVerbindung)));
  for (const char* tempo : {"Geschwindigkeit", "Geschwindigkeit2"}) setzen(tempo, text(kTextFehler));
  // Only the value is set here; the needle drops with the next drawing of the speedometer.
  // getrennt, in contrast, draws at once.
  tachoanzeige_ = 0;
  empfangWeg();
}

// The order counts: tempoNull sets the value tacho draws, and empfangWeg sets ohneEmpfang_,
// without which the sky view and the HDOP bar would be drawn once more with the last reception.
// The zero does not go into the speed statistics, since only zeigerZeichnen records there.
void GpsAnzeigeblock::getrennt() {
  tempoNull();
  tacho();
  empfangWeg();
  if (check(kCheckSatPositionen) && auswertung_.zustand.GSVEmpfangen) satelliten();
  if (check(kCheckEmpfangsbalken)) empfang();
}

void GpsAnzeigeblock::empfangWeg() {
  // Distances, buffer fill and speed are not among these lines; the callers set the speed labels
  // themselves, to an error text or to 0.
  for (const char* zeile : {"GPS_Bgrad", "GPS_Lgrad", "GPS_Hoehe", "GPS_FIX", "GPS_Satelliten", "GPS_Empfang",
                            "GPS_DGPS", "Uhrzeit"}) {
    setzen(zeile, QString());
  }
  ohneEmpfang_ = true;
  // The housekeeping tick that draws the labels into the window's picture may be off (a dialog
  // took the port): the picture loses them now.
  if (labelsZeichnen) labelsZeichnen();
}

// Texts 8 and 9 are the speed units, for miles and for kilometres. The second label carries the
// bare number.
void GpsAnzeigeblock::tempoNull() {
  setzen("Geschwindigkeit", QStringLiteral("0 ") + text(check(kCheckMeilen) ? 8 : 9));
  setzen("Geschwindigkeit2", QStringLiteral("0"));
  tachoanzeige_ = 0;
}

// Newest sentence first; the label is cut back when it grows long.
void GpsAnzeigeblock::rohdaten(QByteArrayView satz) {
  // With no infoFrei callback set, the label counts as free.
  if (!check(kCheckRohdaten) || (infoFrei && !infoFrei())) return;
  WindowControl* label = control("GPS_Daten");
  if (label == nullptr) return;
  QString bisher = label->text();
  if (bisher.size() > kRohdatenGrenze) {
    const qsizetype dollar = bisher.indexOf(u'$', 80);
    bisher = dollar > 2 ? bisher.mid(dollar) : bisher.left(850);
  }
  const QString zeile = QString::fromLatin1(satz) + QStringLiteral("\r\n");
  label->setText(zeile + bisher);
  // Passes on the new line alone, not the whole label text, and only when the raw view itself was
  // written.
  if (infoVoranstellen) infoVoranstellen(zeile);
}

void GpsAnzeigeblock::uhrUndStatus() {
  const GpsAuswertungsZustand& z = auswertung_.zustand;
  const ProgramValues& values = window_.values();
  const QString fixZeit = z.FixZeitText.toString();
  const QString uhr = uhrzeitText(fixZeit, vorlagen_.now(), fromDateSerial(values.FahrzeitStart));
  setzen("Uhrzeit", uhr);
  // The evaluation gets the clock text exactly as the label shows it.
  auswertung_.setUhrzeitAnzeige(uhr.toLatin1());
  setzen("GPS_Status", values.GPSAktiv ? Anzeigetexte::status(vorlagen_, z, values.GPSPortNr == 49)
                                       : ohneVerbindungText(text(kTextOhneVerbindung)));
  // Both times are in days. With a start at 0.5, now 0.51 and ZeitBisFix 0.0005, the fix has
  // lasted 0.0095 days, shown as 00:13:40, after a search of 0:43. A negative ZeitBisFix means no
  // fix yet, and the running search time is shown instead.
  const double seitStart = auswertung_.fix.Zeit - z.FixStartZeit;
  if (z.ZeitBisFix >= 0) {
    setzen("GPS_FIX", SystemAPI::TextVorlage(vorlagen_, text(33), dauer(seitStart - z.ZeitBisFix, "HH:mm:ss"),
                                             dauer(z.ZeitBisFix, "m:ss")));
  } else {
    setzen("GPS_FIX", SystemAPI::TextVorlage(vorlagen_, text(z.SatsAnzeige == 0 ? 36 : 37), dauer(seitStart, "m:ss")));
  }
}

void GpsAnzeigeblock::block(bool mitKilometer) {
  const GpsAuswertungsZustand& z = auswertung_.zustand;
  const AnzeigetextEinstellungen e = anzeigetextEinstellungen();
  if (mitKilometer) {
    kilometer();
    koordinaten();
  }
  if (check(kCheckSatInfo)) setzen("GPS_Satelliten", Anzeigetexte::satelliten(vorlagen_, z, auswertung_.satelliten));
  if (check(kCheckPuffer)) setzen("Buffer", Anzeigetexte::puffer(vorlagen_, puffer_.size()));
  setzen("GPS_Empfang", Anzeigetexte::empfang(vorlagen_, z.HDOP));
  if (check(kCheckHoehe)) setzen("GPS_Hoehe", Anzeigetexte::hoehe(vorlagen_, z, e));
  if (check(kCheckSatSystem)) setzen("GPS_DGPS", Anzeigetexte::dgps(vorlagen_, z, auswertung_.systeme));

  const double tempo = auswertung_.fix.Geschwindigkeit;
  const Tachoanpassung anpassung{wert(205, 0), wert(206, 0), wert(207, 0)};
  tachoanzeige_ = korvian::Tachoanzeige(tempo, anpassung);
  if (z.GeschwindigkeitNeu) {
    setzen("Geschwindigkeit", QString::number(tempo) + u' ' + text(check(kCheckMeilen) ? 8 : 9));
    // Stays set until the gauges are drawn, so a slower sentence arriving before that does not
    // cancel the redraw.
    kompassNeu_ = kompassNeu_ || tempo > kKompassAbTempo;
  }
  // The adjusted speed always drives the needle, but reaches the large figure only with this
  // check. The other speed label keeps the unadjusted value.
  const double gross = check(kCheckAngepasstFuerAlles) ? tachoanzeige_ : tempo;
  setzen("Geschwindigkeit2", QString::number(std::lround(gross)));
  if (z.FixQualitaet != 0) messen();
  anzeigeGezeigt_ = true;
}

AnzeigetextEinstellungen GpsAnzeigeblock::anzeigetextEinstellungen() const {
  return {.meilen = check(kCheckMeilen), .geoid = check(kCheckGeoid)};
}

void GpsAnzeigeblock::kilometer() {
  setzen("Kilometer", Anzeigetexte::kilometer(vorlagen_, auswertung_.fix, anzeigetextEinstellungen()));
}

void GpsAnzeigeblock::koordinaten() {
  using Anzeigen::KoordinatenFormat;
  // The first option set wins, in this order; with none set, degrees, minutes and seconds are
  // shown.
  const KoordinatenFormat format = option(kOptionGradMinNmea) ? KoordinatenFormat::GradMinNmea
                                   : option(kOptionGradMin)   ? KoordinatenFormat::GradMin
                                   : option(kOptionGradDezimal) ? KoordinatenFormat::GradDezimal
                                                                : KoordinatenFormat::GradMinSek;
  const Anzeigen::Himmelsrichtungen woerter{text(12), text(13), text(14), text(15), text(16),
                                            text(17), text(18), text(19), check(kCheckLangerText)};
  const Koordinatentexte& k = auswertung_.zustand.aktuell;
  const Anzeigen::KoordinatenTexte texte =
      Anzeigen::Koordinaten(k.BreiteText.view(), k.LaengeText.view(), k.NordSued.view(), k.OstWest.view(), format,
                            woerter, window_.values().AnzeigeAuftrag != 0);
  setzen("GPS_Bgrad", texte.breite);
  setzen("GPS_Lgrad", texte.laenge);
}

void GpsAnzeigeblock::messen() {
  const GpsAuswertungsZustand& z = auswertung_.zustand;
  const MessEinstellungen e = messEinstellungen();
  double tempo = z.RohGeschwindigkeit;
  if (e.meilen) tempo /= kKmInMeilen;
  // A negative ZeitBisFix has to be ruled out first: subtracting it would add to the age and could
  // make a missing fix look stable.
  const bool stabil = z.ZeitBisFix >= 0 && auswertung_.fix.Zeit - z.FixStartZeit - z.ZeitBisFix > kStabilNachTagen;
  beschleunigung_.Beschleunigung(tempo, auswertung_.fix.Zeit, stabil, e, vorlagen_.now(), messung_);
  steigung_.Steigung(z.HoeheRoh, auswertung_.fix.Tageskm, e, messung_);
  // messung_ lives on between sentences because the profile drawing reads it too. The hint is
  // therefore cleared once shown; otherwise it would be shown again after each further sentence.
  if (!messung_.MessHinweis.isEmpty()) {
    window_.Hinweis(messung_.MessHinweis, check(kCheckInfoFenster) ? 4 : 104, true, 120);
    messung_.MessHinweis.clear();
  }
}

MessEinstellungen GpsAnzeigeblock::messEinstellungen() const {
  MessEinstellungen e;
  e.automatisch = check(230);
  e.nachVorgabe = check(231);
  e.steigungen = check(232);
  e.meilen = check(kCheckMeilen);
  // Option 215 gives 1 and wins over 217, which gives 4; with neither set the factor is 2.
  e.zeitfaktor = option(215) ? 1 : option(217) ? 4 : 2;
  // The struct's own value is passed as the default, so an empty setting leaves it unchanged.
  e.vorgabeStart = wert(226, e.vorgabeStart);
  e.vorgabeEnde = wert(227, e.vorgabeEnde);
  e.vorgabeZeit = wert(228, e.vorgabeZeit);
  e.mindestSteigung = wert(229, e.mindestSteigung);
  return e;
}

// The speed is recorded before the speedometer is drawn, so its mean and maximum already include
// the current value. ggaNeu_ may be cleared only after the profiles, which read it to decide on a
// new point.
void GpsAnzeigeblock::zeigerZeichnen(bool auffrischen) {
  tempo_.aufnehmen(tachoanzeige_);
  tacho();
  if (auffrischen || kompassNeu_) kompass();
  kompassNeu_ = false;
  if (check(kCheckSatPositionen) && auswertung_.zustand.GSVEmpfangen) satelliten();
  profile(auffrischen);
  ggaNeu_ = false;
  if (check(kCheckEmpfangsbalken)) empfang();
}

// A point while moving (and the first one), one last point when the vehicle just stopped.
void GpsAnzeigeblock::profile(bool auffrischen) {
  if (!profilGezeigt()) return;
  WindowControl* box = control("Anzeige_Hoehe");
  if (box == nullptr || box->Width() <= 0 || box->Height() <= 0) return;
  const GpsFix& fix = auswertung_.fix;
  const bool punkt = auffrischen || (ggaNeu_ && (fix.Geschwindigkeit > 0 || !anzeigeGezeigt_));
  // Speeds of 12, 0, 0 give a point for the first 0, because profilTempo_ is still 12; that point
  // sets it to 0, so the second 0 adds nothing and the profile rests while the vehicle stands.
  if (!punkt && !(fix.Geschwindigkeit == 0 && profilTempo_ > 0)) return;
  ProfilEinstellungen e;
  e.hoehenprofil = check(0);
  e.hoehenMaximum = check(1);
  e.tempoprofil = check(2);
  e.tempoMaximum = check(3);
  e.schriftWieLinie = check(4);
  e.fuellen = check(5);
  e.meilen = check(kCheckMeilen);
  e.messungGross = check(235);
  e.modus = profilModus();
  e.hoehenLinienbreite = static_cast<int>(wert(0, e.hoehenLinienbreite));
  e.tempoLinienbreite = static_cast<int>(wert(1, e.tempoLinienbreite));
  e.faktor = wert(2, e.faktor);
  e.messSekunden = wert(218, e.messSekunden);
  e.hoehenFarbe = farbe(0, e.hoehenFarbe);
  e.tempoFarbe = farbe(1, e.tempoFarbe);
  const ProgramValues& values = window_.values();
  // Recorded before the drawing below, since profilAnzeige_ was built on profil_ and draws from
  // it.
  profil_.aufnehmen(fix.Hoehe, fix.Geschwindigkeit, values.GPSAktiv, values.AnzeigeAuftrag, e.modus, e.faktor,
                    box->Width());
  profilTempo_ = fix.Geschwindigkeit;
  box->setPixmap(QPixmap::fromImage(profilAnzeige_.zeichnen(kastenVon(*box), e, messung_, clock_.tickMs())));
  setzen("Hoehenwerte", profilAnzeige_.hoehenwerteText());
}

// The frame's three options; the first set one counts.
ProfilModus GpsAnzeigeblock::profilModus() const {
  // The enumerators' values double as option numbers, so renumbering ProfilModus would change
  // which settings are read here.
  if (option(static_cast<int>(ProfilModus::Streckenbezogen))) return ProfilModus::Streckenbezogen;
  if (option(static_cast<int>(ProfilModus::Zeitbezogen))) return ProfilModus::Zeitbezogen;
  if (option(static_cast<int>(ProfilModus::Dynamisch))) return ProfilModus::Dynamisch;
  return ProfilModus::Streckenbezogen;
}

void GpsAnzeigeblock::tacho() {
  WindowControl* box = control("Anzeige_Tacho");
  if (box == nullptr || box->Width() <= 0 || box->Height() <= 0) return;
  TachoEinstellungen e;
  // The design keeps the scale geometry in its hidden value boxes.
  const auto skalenwert = [this](const char* name, double& ziel) {
    // A missing or blank value box keeps the default scale value.
    if (const WindowControl* v = control(name); v != nullptr && !v->text().trimmed().isEmpty()) ziel = Val(v->text());
  };
  skalenwert("VFak", e.skala.VFak);
  skalenwert("VAnf", e.skala.VAnf);
  skalenwert("LLen", e.skala.LLen);
  skalenwert("LAbs", e.skala.LAbs);
  e.maximum = wert(10, 200);
  e.nadelAbstand = wert(11, 720);
  e.mitte = wert(12, 50);
  e.nadelFarbe = farbe(5, e.nadelFarbe);
  e.mittenFarbe = farbe(6, e.mittenFarbe);
  e.nurNadel = check(61);
  e.markierungen = check(63);
  box->setPixmap(QPixmap::fromImage(
      tachoZeichnen(kastenVon(*box), e, tachoanzeige_, tempo_.TempoMittel, tempo_.TempoMax)));
}

void GpsAnzeigeblock::kompass() {
  WindowControl* box = control("Anzeige_Kompass");
  if (box == nullptr || box->Width() <= 0 || box->Height() <= 0) return;
  KompassEinstellungen e;
  e.rose = check(65);
  e.nurNadel = check(66);
  e.genordet = check(67);
  e.grad = option(26);
  e.nadelAbstand = wert(20, 180);
  e.mitte = wert(21, 20);
  e.nadelFarbe = farbe(8, e.nadelFarbe);
  box->setPixmap(QPixmap::fromImage(kompassZeichnen(kastenVon(*box), e, auswertung_.fix.Richtung)));
}

void GpsAnzeigeblock::satelliten() {
  WindowControl* box = control("Anzeige_Sats");
  if (box == nullptr || box->Width() <= 0 || box->Height() <= 0) return;
  SatellitenEinstellungen e;
  e.volleLinien = check(71);
  e.zusatz = check(72);
  e.signalAlsZusatz = option(30);
  e.gitterFarbe = farbe(10, e.gitterFarbe);
  e.zusatzFarbe = farbe(11, e.zusatzFarbe);
  e.keinSignal = text(kTextKeinGsvSignal);
  static const SatTabelle keine;
  // Only the drawing gets the empty table; the evaluation's satellites are left untouched.
  box->setPixmap(
      QPixmap::fromImage(satellitenZeichnen(kastenVon(*box), e, ohneEmpfang_ ? keine : auswertung_.satelliten)));
}

void GpsAnzeigeblock::empfang() {
  WindowControl* box = control("Anzeige_Empfang");
  if (box == nullptr || box->Width() <= 0 || box->Height() <= 0) return;
  const GpsAuswertungsZustand& z = auswertung_.zustand;
  // The previous bar position goes in and the new one is kept for the next call, so each drawing
  // must pass through here once.
  empfangsbalken_ = empfangsbalken(z.HDOP, box->Height(), empfangsbalken_);
  // Without reception the box stays empty: its top is the bottom.
  box->setPixmap(QPixmap::fromImage(empfangZeichnen(kastenVon(*box), ohneEmpfang_ ? box->Height() : empfangsbalken_,
                                                    empfangsbewertung(z.HDOP).farbe,
                                                    ohneEmpfang_ ? 0 : satellitenGenutzt(), option(10), option(11))));
}

// The satellites used, as the satellites line counts them.
int GpsAnzeigeblock::satellitenGenutzt() const {
  return Anzeigetexte::genutzteSatelliten(auswertung_.zustand, auswertung_.satelliten);
}

void GpsAnzeigeblock::setzen(const char* name, const QString& inhalt) const {
  // A control the window does not have is skipped silently, so a wrong name shows only as a line
  // that never changes.
  if (WindowControl* label = control(name)) label->setText(inhalt);
}

WindowControl* GpsAnzeigeblock::control(const char* name) const {
  return window_.control(QString::fromLatin1(name));
}

bool GpsAnzeigeblock::check(int nummer) const { return isSet(window_.values().settings.EinstCheck, nummer); }

bool GpsAnzeigeblock::option(int nummer) const { return isSet(window_.values().settings.EinstOptions, nummer); }

// A number outside the list or a blank entry gives vorgabe: wert(10, 200) is 200 for an empty
// entry and 180 for "180". An entered 0 is a value and does not fall back.
double GpsAnzeigeblock::wert(int nummer, double vorgabe) const {
  const QStringList& werte = window_.values().settings.EinstWerte[1];
  if (nummer < 0 || nummer >= werte.size() || werte[nummer].trimmed().isEmpty()) return vorgabe;
  return Val(werte[nummer]);
}

// Follows the same fallback rule as wert, on the list of colours; the entry is a colour written as
// a number.
qint32 GpsAnzeigeblock::farbe(int nummer, qint32 vorgabe) const {
  const QStringList& farben = window_.values().settings.EinstFarben[1];
  if (nummer < 0 || nummer >= farben.size() || farben[nummer].trimmed().isEmpty()) return vorgabe;
  return static_cast<qint32>(Val(farben[nummer]));
}

QString GpsAnzeigeblock::text(int zeile) const { return vorlagen_.texts().text(zeile, kTextColumn); }

}  // namespace korvian

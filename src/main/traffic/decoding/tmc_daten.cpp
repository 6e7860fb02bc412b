/*
 * Turns one received traffic message into an entry of the message list and into the text that
 * announces it. TMC_Daten opens the database when needed, bundles the arguments in an Aufruf and
 * turns database errors into a notice. dekodieren does the work in a fixed order: event columns,
 * list entry, optional content, duration, places, position, title, storage and announcement. The
 * working values travel through these steps in a TmcArbeitswerte. The handling of additions and
 * FirstSeen rely on the text the entry still holds, so ereignisSpeichern has to come after them.
 */
#include "main/traffic/decoding/tmc_daten.h"

#include "common/files/ini_file.h"
#include "common/geo/distance.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/decoding/tmc_ansage.h"
#include "main/traffic/decoding/tmc_arbeitswerte.h"
#include "main/traffic/decoding/tmc_dauer.h"
#include "main/traffic/decoding/tmc_icon_klasse.h"
#include "main/traffic/decoding/tmc_meldungsort.h"
#include "main/traffic/decoding/tmc_optionaler_inhalt.h"
#include "main/traffic/decoding/tmc_stille_meldung.h"
#include "main/traffic/decoding/tmc_tabellen.h"
#include "main/traffic/decoding/tmc_titel.h"
#include "main/traffic/decoding/tmc_umleitung.h"
#include "main/traffic/decoding/tmc_zeitbudget.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "platform/settings/program_folder.h"

#include <algorithm>

namespace korvian {

namespace {

constexpr int kHinweisSekunden = 120;
constexpr int kDatenbankHinweisCheck = 217;
constexpr int kMedienHinweisEreignis = 1476;
constexpr double kEinheitenJeGrad = 100000;
constexpr qint64 kStandardDauerSekunden = 15 * 60;
constexpr qint64 kStilleDauerSekunden = 8 * 60;
constexpr qint64 kFernbereichKm = 150;

// Step 1 of the decoding: the event text and the event's columns.
void ereignisLesen(TmcTabellen& tabellen, const QString& eventCode, bool einzelgruppe, TmcArbeitswerte& w) {
  const std::optional<TmcEreignis> e = tabellen.ereignis(static_cast<int>(Val(eventCode)));
  if (e) {
    w.ereignisText = e->text;
    if (static_cast<int>(Val(eventCode)) == kMedienHinweisEreignis && einzelgruppe) {
      w.ereignisText += QStringLiteral("µNähere Informationen erhalten sie über die örtlichen Medien.");
    }
    // Empty database columns leave the working value at its default instead of overwriting it.
    if (e->C) w.C = *e->C;
    if (e->D) w.D = *e->D;
    if (!e->N.isEmpty()) w.N = e->N;
    if (!e->T.isEmpty()) w.T = e->T;
    if (!e->U.isEmpty()) w.U = e->U;
  } else {
    w.ereignisText = QStringLiteral("Eintrag nicht gefunden...(") + eventCode + QLatin1Char(')');
  }
  w.ereignisText = mitLaengenMarke(w.ereignisText);
}

// Step 5: the additions of the optional content join the event text of a complete message.
void zusaetzeAnfuegen(const Meldung& eintrag, TmcArbeitswerte& w) {
  const bool zusaetze = !w.zusatzEreignisse.isEmpty() || !w.zeit.zeitText.isEmpty() || !w.zusatzText.isEmpty() ||
                        !w.tempoText.isEmpty() || !w.ursacheText.isEmpty();
  if (zusaetze && w.N != QLatin1String("S")) {
    // An incomplete message falls back to the stored text, so additions received in part do not
    // show up yet.
    w.ereignisText = eintrag.Complete != 0
                         ? w.ereignisText + w.zusatzEreignisse + w.zeit.zeitText +
                               (QLatin1Char(' ') + w.zusatzText + QLatin1Char(' ') + w.tempoText + QLatin1Char(' ') +
                                w.ursacheText)
                                   .trimmed()
                         : eintrag.Text;
  }
  // 1 becomes 2, and 2 or the default 0 becomes 1.
  if (w.richtungWechsel) w.D = w.D == 1 ? 2 : 1;
}

// Step 10: the positions and the distance to the nearer one in whole km.
void positionUndEntfernung(const TmcMeldungsort& ort, const GpsFix& fix, const QString& urgency, Meldung& e) {
  e.Lat1 = static_cast<double>(ort.breite1) / kEinheitenJeGrad;
  e.Lon1 = static_cast<double>(ort.laenge1) / kEinheitenJeGrad;
  const bool fernPunkt = ort.breite2 != 0;
  e.Lat2 = fernPunkt ? static_cast<double>(ort.breite2) / kEinheitenJeGrad : 0;
  e.Lon2 = fernPunkt ? static_cast<double>(ort.laenge2) / kEinheitenJeGrad : 0;
  if (fix.Breite != 0 && fix.Laenge != 0 && ort.breite1 != 0) {
    qint32 km = CLng(SystemAPI::Entfernung(fix.Breite, fix.Laenge, e.Lat1, e.Lon1));
    if (fernPunkt) km = std::min(km, CLng(SystemAPI::Entfernung(fix.Breite, fix.Laenge, e.Lat2, e.Lon2)));
    e.Distance = km;
  } else {
    e.Distance = 0;
    // Distance 0 would pass the radius test in tmcAnsage, so the entry is marked as announced;
    // urgency X is let through even without a position.
    if (urgency != QLatin1String("X")) e.Announced = 1;
  }
  // Has to follow the distance calculation, because the second kind is judged by it: A70 at 149 km
  // loses its position, at 150 km it keeps it.
  if (ort.artCode == QLatin1String("A30") || (ort.artCode == QLatin1String("A70") && e.Distance < kFernbereichKm)) {
    e.Lat1 = 0;
    e.Lon1 = 0;
    e.Distance = 0;
  }
}

// Step 15, the event's part: its code, texts and columns as the decoding left them.
void ereignisSpeichern(const TmcArbeitswerte& w, int eventCode, Meldung& e) {
  e.Duration = static_cast<std::uint8_t>(w.duration);
  e.Diversion = static_cast<std::int16_t>(w.diversion);
  e.EventCode = static_cast<std::int16_t>(eventCode);
  e.UpdateClass = static_cast<std::uint8_t>(w.C);
  e.Text = w.ereignisText;
  e.Directionality = static_cast<std::uint8_t>(w.D);
  e.Nature = w.N;
  e.DurationType = w.T;
  e.Urgency = w.U;
}

}  // namespace

// One call: its arguments, and the entry once it is known (an entry appended for the call is
// given back when the message is dropped).
struct TmcDecoder::Aufruf {
  qint32 location;
  QString eventCode;
  qint32 diversion;
  quint8 direction;
  quint8 extent;
  quint8 duration;
  quint8 mGroup;
  QString piSender;
  TmcZeitbudget budget;
  MeldungsListe::Platz platz{};
};

QString TmcDecoder::TMC_Daten(quint8 /*LTNCode*/, qint32 Location, const QString& EventCode, qint32 Diversion,
                              quint8 Direction, quint8 Extent, quint8 Duration, quint8 MGroup, const QString& PISender) {
  // Lives outside the try block so that the handler can still see whether an entry was appended.
  // The time limits of the call are checked against its one budget.
  Aufruf aufruf{Location, EventCode, Diversion, Direction, Extent, Duration, MGroup, PISender, TmcZeitbudget(u_.uhr)};
  if (u_.datenbank.TMCDatenbankStatus() == TmcDatenbank::kGeschlossen) u_.datenbank.TMCDatenbank(-1);
  if (u_.datenbank.TMCDatenbankStatus() != TmcDatenbank::kOffen) return {};
  try {
    return dekodieren(aufruf);
  } catch (const VbError& e) {
    datenbankFehler(e.number(), e.description());
    // Only an entry appended by this call is removed; an older one stays, with whatever was
    // written to it before the error.
    if (aufruf.platz.neu) u_.liste.entfernen(aufruf.platz.index);
    return {};
  }
}

void TmcDecoder::datenbankFehler(int nummer, const QString& beschreibung) {
  // For these two numbers the window caption is set whatever check 217 says, while the notice
  // depends on it; other errors show description and number.
  if (nummer == 3024 || nummer == 3044) {
    if (u_.fensterTitel) u_.fensterTitel(QStringLiteral("Bitte installieren sie die TMC-Datenbank."));
    if (u_.einstellungen.EinstCheck.value(kDatenbankHinweisCheck)) {
      u_.hinweis(QStringLiteral("TMC -> Bitte installieren sie die TMC-Datenbank über das Setup."), 0, false,
                 kHinweisSekunden);
    }
    return;
  }
  u_.hinweis(QStringLiteral("TMC -> ") + beschreibung + QLatin1Char('(') + QString::number(nummer) + QLatin1Char(')'), 0,
             false, kHinweisSekunden);
}

QString TmcDecoder::soundDatei() const {
  return SystemAPI::INILesen(programPath(u_.programmOrdner, QStringLiteral("\\POI\\POI_Settings.ini")),
                             QStringLiteral("Traffic"), QStringLiteral("Sound"));
}

QString TmcDecoder::dekodieren(Aufruf& a) {
  TmcTabellen tabellen(u_.datenbank.TMCDatenbankObjekt());
  const RDSUhr& rds = u_.empfang.uhr;
  const bool einzelgruppe = a.mGroup == 1;
  TmcArbeitswerte w;
  w.duration = a.duration;
  w.diversion = a.diversion;
  ereignisLesen(tabellen, a.eventCode, einzelgruppe, w);

  // The update class is part of the lookup, so the event has to be read first. The entry is used
  // by reference below and must not be touched after entfernen.
  a.platz = u_.liste.verkehrsmeldungEintragen(a.location, a.direction, w.C);
  Meldung& e = u_.liste[a.platz.index];
  const QDateTime pcJetzt = u_.pcZeit.ZeitJetzt();
  if (!a.platz.neu) {
    if (!einzelgruppe && a.piSender != e.PISender) e.GroupCount.fill(0);
    // Whole seconds are compared: a repeat 500 ms later in the same second ends here, while the
    // group counts above may already be reset.
    if (e.Updated.isValid() && e.Updated.toSecsSinceEpoch() == pcJetzt.toSecsSinceEpoch()) return {};
  }

  const bool folgegruppe = !einzelgruppe && a.diversion == 0;
  if (!einzelgruppe && (a.platz.neu || a.duration != 0)) {
    // In a multi-group message the duration argument is the continuity index and diversion the
    // first-group flag. Both are cleared from the working values, or index 5 would be read as a
    // duration of 5.
    e.ContinuityIndex = a.duration;
    w.diversion = 0;
    w.duration = 0;
    if (a.platz.neu) {
      e.GroupSequence = 6;
    } else {
      tmcOptionalerInhalt(e.GroupBuffer, w, tabellen, rds, u_.locale,
                          [&a] { return a.budget.abgelaufen(kLabelBudgetMs); });
    }
  }
  zusaetzeAnfuegen(e, w);

  // A later group keeps the extent stored in the entry. Only the walk gets the extra extent, as
  // storing it would add it again on the next repeat: 3 + 16 walks 19 but stores 3.
  const int basisExtent = folgegruppe ? e.Extent : a.extent;
  const int laufExtent = basisExtent + w.extentZusatz;
  QString dauerText;
  std::optional<QDateTime> endZeit = w.zeit.endZeit;
  if (w.duration != 0) {
    if (const std::optional<TmcDauer> dauer = tmcDauer(w.duration, w.N, w.T, rds)) {
      dauerText = dauer->satz;
      endZeit = dauer->endZeit;
    }
  }
  // The end time of a duration wins over a stop time, and 15 minutes from the RDS time is the last
  // resort, so *endZeit below holds a value.
  if (!endZeit) endZeit = rds.lokal(rds.utc.addSecs(kStandardDauerSekunden));

  const TmcMeldungsort ort =
      tmcMeldungsort(tabellen, a.location, a.direction, laufExtent,
                     {[&a] { return a.budget.abgelaufen(kOrtslaufBudgetMs); },
                      [&a] { return a.budget.abgelaufen(kPositionBudgetMs); },
                      [&a] { return a.budget.abgelaufen(kGebietBudgetMs); }});
  if (!ort.primaerGefunden && !ort.fernGefunden) {
    if (a.platz.neu) u_.liste.entfernen(a.platz.index);
    return {};
  }
  const bool traegtUmleitung = einzelgruppe ? w.diversion == 1 : w.diversion != 0;
  e.DiversionText = tmcUmleitungsText(ort.umleitungsListe, ort.umleitungsOrt, w.umleitungsEmpfehlung, traegtUmleitung);
  positionUndEntfernung(ort, u_.fix, w.U, e);

  // Comes before the title, which uses the text this may rewrite, and before ereignisSpeichern, so
  // that e still holds the stored text.
  tmcStilleMeldung(w.N == QLatin1String("S"), e, w.ereignisText);
  const TmcTitel titel = tmcTitel(u_.vorlagen, ort, laufExtent, w.D, w.ereignisText, w.zielText);
  const QDateTime rdsLokal = rds.lokal();
  // Compares with the previous text, so a repeat with the same text keeps its first time.
  if (w.ereignisText != e.Text) e.FirstSeen = rdsLokal;

  e.Location = a.location;
  e.Direction = a.direction;
  e.Extent = static_cast<std::uint8_t>(basisExtent);
  e.Updated = u_.empfang.internetIndex != 0 ? rdsLokal : pcJetzt;
  e.Received = pcJetzt;
  e.EndTime = *endZeit;
  e.DurationText = dauerText;
  e.Title = SystemAPI::Zeilenumbrueche(titel.titel);
  e.Road = ort.road;
  e.CoordList = ort.coordList;
  e.PISender = a.piSender;
  ereignisSpeichern(w, static_cast<int>(Val(a.eventCode)), e);
  // Reads Text and Urgency from the entry, so it follows ereignisSpeichern.
  e.Icon = tmcIconKlasse(e.Text, e.Urgency);

  const QString ergebnis = tmcAnsage(e, titel.gesprochen, einzelgruppe || e.Complete != 0,
                                     {u_.vorlagen, u_.einstellungen, u_.fix, u_.ton, u_.hinweis,
                                      [this] { return soundDatei(); },
                                      [&a] { return a.budget.abgelaufen(kErsetzenBudgetMs); }});
  // Replaces the end time set above: a merge at 10:00 ends at 10:08.
  if (e.SilentMerged != 0) e.EndTime = rdsLokal.addSecs(kStilleDauerSekunden);
  a.platz.neu = false;  // stored: nothing to give back any more
  return ergebnis;
}

}  // namespace korvian

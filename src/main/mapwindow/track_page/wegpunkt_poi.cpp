/*
 * Turns the stored way points of a day or track into warning messages that last for a limited
 * time. The points are loaded read-only and the settings read once; then each point becomes a
 * message that is either appended to the table's list or matched to an entry already there. A
 * failed load returns its error before the list is touched.
 */
#include "main/mapwindow/track_page/wegpunkt_poi.h"

#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "main/shell/languages/text_templates.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "tracks/track_point.h"

#include <QDir>

#include <algorithm>

namespace korvian {
namespace {

// Seconds until the entries end: the long time while the window is open, the short one otherwise.
constexpr int kDauerLang = 210;
constexpr int kDauerKurz = 90;
constexpr std::int16_t kWegpunktCode = -2;

// The settings of section [WayPoints].
struct WegpunktEinstellung {
  QString bild, ton, sprachText;
  double radiusKm = 0;
  std::uint8_t dauer = 0, winkel = 0, sayPoiText = 0;
  std::int16_t stimme = 0;
};

// Limits the value before narrowing it: with a maximum of 255, 300 gives 255 instead of wrapping
// to 44, and -5 gives 0. Fractions are cut off.
std::uint8_t alsByte(double wert, int hoechstens) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(wert), 0, hoechstens));
}

// The list counts from 1, which leaves 0 free for "not found". The code keeps other kinds of
// messages out of the comparison. Name and position must match exactly.
int findeWegpunkt(const MeldungsListe& liste, const Meldung& neu) {
  for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) {
    const Meldung& m = liste[i];
    if (m.EventCode == kWegpunktCode && m.Text == neu.Text && m.Lon1 == neu.Lon1 && m.Lat1 == neu.Lat1) return i;
  }
  return 0;
}

}  // namespace

WegpunktErgebnis LoadWPasPOI(const WegpunktQuelle& quelle, WegpunktTabelle& tabelle,
                             const TemplateEnvironment& vorlagen) {
  WegpunktErgebnis ergebnis;
  // Without a chosen table there is nothing to load; the empty result carries no error.
  if (quelle.TrackTabelle.isEmpty()) return ergebnis;
  TrackPoint wegpunkte;
  wegpunkte.setAktDir(quelle.programmPfad);
  wegpunkte.setDBFile(quelle.dbFile);
  wegpunkte.setReadOnly(true);
  wegpunkte.LoadWayPoints(quelle.TrackTabelle, quelle.TrackNummer, kWegpunkteGrenze);
  if (!wegpunkte.LastError().isEmpty()) {
    ergebnis.fehler = wegpunkte.LastError();
    return ergebnis;
  }

  const QString ini = QDir(quelle.programmPfad).filePath(QStringLiteral("POI/POI_Settings.ini"));
  const QString abschnitt = QStringLiteral("WayPoints");
  const auto lies = [&](const char* schluessel, const QString& vorgabe) {
    return SystemAPI::INILesen(ini, abschnitt, QLatin1String(schluessel), vorgabe);
  };
  const auto pfad = [&](const QString& text) { return SystemAPI::TextVorlage(vorlagen, text, quelle.programmPfad); };
  WegpunktEinstellung e;
  e.bild = pfad(lies("WarnPicture", QString()));
  e.ton = pfad(lies("Sound", QString()));
  // The setting is divided by 1000: the default 2000000 gives 2000.
  e.radiusKm = SystemAPI::ZahlAusText(lies("Radius", QStringLiteral("2000000"))) / 1000;
  e.dauer = alsByte(SystemAPI::ZahlAusText(lies("Time", QStringLiteral("60"))), 255);
  e.winkel = alsByte(SystemAPI::ZahlAusText(lies("Angle", QStringLiteral("120"))), 250);
  e.sayPoiText = alsByte(SystemAPI::ZahlAusText(lies("SayPOIText", QStringLiteral("0"))), 255);
  e.stimme = static_cast<std::int16_t>(SystemAPI::ZahlAusText(lies("Voice", QStringLiteral("0"))));
  const QString sprachText = lies("SayforPOI", QString());

  MeldungsListe& liste = tabelle.meldungen();
  // Worked out once, so that all entries of this load end at the same moment.
  const QDateTime ende = quelle.jetzt.addSecs(quelle.fensterOffen ? kDauerLang : kDauerKurz);
  for (const TrackPointRecord& p : wegpunkte.NewEnum()) {
    Meldung neu;
    neu.EventCode = kWegpunktCode;
    neu.Lon1 = p->X();
    neu.Lat1 = p->Y();
    neu.Location = e.radiusKm;
    neu.Duration = e.dauer;
    // A text from the settings replaces the name for every point; then only the position tells two
    // way points apart in the search below.
    neu.Text = sprachText.isEmpty() ? p->Name() : sprachText;
    neu.Picture = e.bild;
    neu.Sound = e.ton;
    neu.Icon = abschnitt;
    neu.Complete = e.stimme;
    neu.UpdateClass = e.winkel;
    neu.GroupSequence = static_cast<std::uint8_t>(tabelle.wayPointsGruppe());
    neu.Road = QStringLiteral("WayPoint");
    neu.Directionality = e.sayPoiText;
    neu.Title = QStringLiteral("WayPoint - ") + p->Name();
    if (!p->Bemerkung().isEmpty()) neu.Title += QStringLiteral(", ") + p->Bemerkung();
    if (!p->Link().isEmpty()) neu.Title += QStringLiteral(" - Link: ") + p->Link();
    // Counts every loaded point, also those that repeat an entry or no longer fit: 78 points with
    // three repeats count as 78 but give 75 entries.
    ++ergebnis.anzahl;

    int index = findeWegpunkt(liste, neu);
    if (index == 0) {
      // A full list takes no new entry, but the loop goes on because later points may still match
      // existing entries and renew them.
      if (liste.MeldungsAnzahl() >= MeldungsListe::kEintragGrenze) continue;
      index = liste.eintragAnhaengen();
      liste[index] = neu;
      tabelle.TMC_Meld_aktualisieren(liste[index]);
    }
    // Reached by new and known entries alike, so loading the same points again extends their time.
    liste[index].Received = quelle.jetzt;
    liste[index].EndTime = ende;
  }
  return ergebnis;
}

}  // namespace korvian

/*
 * Carries out the map window's button commands: destinations, guidance, stored places, list
 * movement, map import and deletion, and server maintenance. CButton_Click dispatches by button
 * index, and some commands run others by calling it again. The work goes through the callbacks in
 * d_, while the widgets in s_ may be absent and are tested before use. Calls that wait for the map
 * server keep the window's events running, so `wartet_` keeps maintenance from being entered
 * twice. A single OSM import stays open in `ImportDatei` until WorkEnde closes it.
 */
#include "main/mapwindow/window/karten_befehle.h"

#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "common/geo/osm_map_descriptor.h"
#include "common/vb/vb_format.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/downloads/import_anzeige.h"
#include "main/mapwindow/view/karten_ansicht.h"
#include "mapserver/core/client/import_end_text.h"
#include "mapserver/core/client/osm_data_api.h"
#include "main/mapwindow/picture_maps/karten_verwaltung.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/window_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>

namespace korvian {
namespace {

constexpr int kHinweisSekunden = 120;
constexpr int kKategorieErgebnis = 2;
constexpr int kKategorieServerFehler = 3;
constexpr int kHomeLat = 110;
constexpr int kFavoritLat = 114;
constexpr int kEinstSeiteKarte = 7;
constexpr int kFrageNichtGesetzt = 128;

QString zahl(double wert) { return Format(wert, QString(), QLocale::system()); }

void setzeWert(ProgramValues& werte, int nummer, const QString& text) {
  // Grows the list with empty strings, so a number that was not there yet can be written. Reading
  // through `wert` gives an empty text for such a number.
  QStringList& liste = werte.settings.EinstWerte[1];
  while (liste.size() <= nummer) liste.append(QString());
  liste[nummer] = text;
}

QString wert(const ProgramValues& werte, int nummer) { return werte.settings.EinstWerte[1].value(nummer); }

// The number at the start of a text, by its leading digits and decimal points only.
double fuehrendeZahl(const QString& text) {
  // Stops at the first other character: "47.14 N" gives 47.14 and "47,14" gives 47. A leading sign
  // leaves nothing to convert.
  qsizetype ende = 0;
  while (ende < text.size() && (text[ende].isDigit() || text[ende] == QLatin1Char('.'))) ++ende;
  return SystemAPI::ZahlAusText(text.left(ende));
}

}  // namespace

// Names and pattern lists alternate, separated by "|". dialogFilter turns this form into the one
// Qt's file dialogs take.
QString importFilter() {
  return QStringLiteral(
      "All Import-Files (Maps, OSM)|*.map;*.gmi;*.jpg;*.xml;*.osm;*.osm.gz;*.osm.bz2|Map ready (OziExplorer *.map, "
      "MapCalibrator *.gmi)|*.map;*.gmi|Map without calibration (*.jpg,*.bmp,*.gif)|*.jpg;*.bmp;*.gif|Openstreetmaps "
      "Planetfile (*.xml,*.osm,*.osm.gz,*.osm.bz2)|*.xml;*.osm;*.osm.gz;*.osm.bz2|All Files (*.*)|*.*");
}

QString dialogFilter(const QString& filter) {
  const QStringList teile = filter.split(u'|');
  QStringList liste;
  // Steps through the pairs; a last name without patterns is dropped.
  for (qsizetype i = 0; i + 1 < teile.size(); i += 2) {
    QStringList muster = teile[i + 1].split(u';', Qt::SkipEmptyParts);
    // As a wildcard "*.*" asks for a dot in the name, so it becomes "*" to let every file through.
    muster.replaceInStrings(QStringLiteral("*.*"), QStringLiteral("*"));
    // The name is cut at its first bracket because Qt reads the patterns from brackets: "All Files
    // (*.*)|*.*" becomes "All Files (*)".
    liste << teile[i].section(u'(', 0, 0).trimmed() + QStringLiteral(" (") + muster.join(u' ') + u')';
  }
  return liste.join(QStringLiteral(";;"));
}

void zielLeeren(ProgramValues& werte, int index) {
  // A stored place takes three settings in a row: latitude, longitude and text, so 110 to 112 for
  // button 9 and 114 to 116 otherwise.
  const int erste = index == 9 ? kHomeLat : kFavoritLat;
  // Zero in both coordinates is what zielBefehl takes as unset, so the next click on the button
  // offers to store the current destination.
  setzeWert(werte, erste, QStringLiteral("0"));
  setzeWert(werte, erste + 1, QStringLiteral("0"));
  setzeWert(werte, erste + 2, QString());
}

void KartenBefehle::CButton_MouseDown(int index, bool rechts) {
  if (rechts && (index == 9 || index == 16)) zielLeeren(d_.werte, index);
}

void KartenBefehle::CButton_Click(int index) {
  switch (index) {
    case 0: ortBefehl(); break;
    case 1: koordinatenBefehl(); break;
    case 2: routeMelden(); break;
    case 4: d_.schliessen(); break;
    case 5:
      if (verwaltung_ != nullptr) verwaltung_->uebernehmen();
      break;
    case 6:
      // While the tag is set, durchsuchen takes the last file instead of asking for one. It is
      // cleared afterwards, or the next click on button 21 would skip the file dialog too.
      refreshTag = QStringLiteral("Refresh");
      CButton_Click(5);
      CButton_Click(21);
      refreshTag.clear();
      break;
    case 7:
      d_.einstellungen(kEinstSeiteKarte);
      break;
    case 8:
      if (s_.routeMelden != nullptr) s_.routeMelden->hide();
      d_.navigation();
      break;
    case 9: zielBefehl(kHomeLat, QStringLiteral("Set Home")); break;
    case 10: listeSchritt(true); break;
    case 11: listeSchritt(false); break;
    case 16: zielBefehl(kFavoritLat, QStringLiteral("Set Favorit")); break;
    case 21: durchsuchen(); break;
    case 22: bildLoeschen(); break;
    case 23: importAbbrechen(); break;
    case 30:
    case 31:
    case 32: wartung(index); break;
    default: break;
  }
}

void KartenBefehle::ortBefehl() {
  d_.trackLeeren();
  if (!d_.ortText().isEmpty()) {
    // A selected result means that the place is chosen and the route can start; otherwise the text
    // goes into the next search step.
    if (s_.Suchergebnis != nullptr && s_.Suchergebnis->currentRow() >= 0) {
      d_.starten();
    } else {
      d_.sucheSchritt();
    }
    return;
  }
  // Without a place text the command resets: the destination becomes the present GPS position and
  // both result lists are emptied. The status text is cleared only when Verbindung is 0.
  d_.setzeZielText(QString());
  if (d_.werte.NaviStatus.Verbindung == 0) d_.werte.NaviStatus.ZielText.clear();
  d_.werte.ZielPunkt.Laenge = static_cast<float>(d_.fix.Laenge);
  d_.werte.ZielPunkt.Breite = d_.fix.Breite;
  d_.folgeTick();
  for (QListWidget* liste : {s_.Suchergebnis, s_.Suchergebnis2}) {
    if (liste != nullptr) liste->clear();
  }
}

void KartenBefehle::koordinatenBefehl() {
  const QString breite = d_.breiteText();
  const QString laenge = d_.laengeText();
  // A zero in either field ends the command before the track is cleared, so unusable input leaves
  // everything as it was.
  if (fuehrendeZahl(breite) == 0 || fuehrendeZahl(laenge) == 0) return;
  d_.trackLeeren();
  d_.starten();
  d_.setzeZielText(breite + QStringLiteral(" / ") + laenge);
}

void KartenBefehle::routeMelden() {
  // Cancelling the prompt does not stop the report; it is then written with an empty reason.
  const std::optional<QString> grund =
      d_.eingabe(QStringLiteral("Grund: "), QStringLiteral("Route als fehlerhaften melden"),
                 QStringLiteral("Weg w\u00E4re \u00FCber [Strasse] wesentlich schneller."));
  const NaviStatusRec& navi = d_.werte.NaviStatus;
  const QString pfad = QDir(d_.werte.ProgrammPfad).filePath(QStringLiteral("Data/Debug/Debug_Nav.txt"));
  QFile datei(pfad);
  // Append keeps earlier reports in the file. Opening does not create missing folders, so
  // Data/Debug has to exist.
  if (datei.open(QIODevice::Append | QIODevice::Text)) {
    QTextStream aus(&datei);
    // The start line takes its coordinates from NaviStatus.ZielLat and ZielLon, while the
    // destination line takes them from ZielPunkt.
    aus << "- FEHLERHAFTE ROUTE -\n"
        << "Start   : " << zahl(navi.ZielLat) << " / " << zahl(navi.ZielLon) << '\n'
        << "Standort: " << zahl(d_.fix.Breite) << " / " << zahl(d_.fix.Laenge) << '\n'
        << "Ziel    : " << zahl(d_.werte.ZielPunkt.Breite.toDouble()) << " / " << zahl(d_.werte.ZielPunkt.Laenge) << '\n'
        << "Route   : Punkt:" << navi.Punkt << " / " << navi.ZielText << '\n'
        << "Grund   : " << grund.value_or(QString()) << "\n\n";
  }
  d_.prompts.message(WindowPrompts::Icon::Information, QStringLiteral("Infos senden"),
                     QStringLiteral("Vielen Dank f\u00FCr ihre Mithilfe.\n"
                                    "Bitte \u00FCbertragen sie baldm\u00F6glich die Meldungen \u00FCber das Menü "
                                    "Info->Update\nund best\u00E4tigen das die Daten gesendet werden d\u00FCrfen."));
}

// One button does two jobs, depending on the three settings from `latSetting` on. A stored place
// becomes the destination and button 8 is run; an unset one is filled with the current destination
// after a question.
void KartenBefehle::zielBefehl(int latSetting, const QString& titel) {
  ProgramValues& w = d_.werte;
  const double lat = SystemAPI::ZahlAusText(wert(w, latSetting));
  const double lon = SystemAPI::ZahlAusText(wert(w, latSetting + 1));
  // Unset only when both are 0: a place at 10 N 10 W is a destination.
  if (lat != 0 || lon != 0) {
    w.ZielPunkt.Breite = lat;
    w.ZielPunkt.Laenge = static_cast<float>(lon);
    w.NaviStatus.Strasse.clear();
    d_.setzeZielText(wert(w, latSetting + 2));
    // With Fuehrung other than 0, button 8 runs twice, otherwise once. The new point and target
    // text are already in place before the first run.
    if (w.NaviStatus.Fuehrung != 0) CButton_Click(8);
    CButton_Click(8);
    w.NaviStatus.Neuberechnung = 0;
    return;
  }
  const QString frage = SystemAPI::Zeilenumbrueche(w.texts.text(kFrageNichtGesetzt, kMessageColumn));
  // Declining leaves all three settings untouched.
  if (!d_.prompts.askYesNo(titel, frage)) return;
  setzeWert(w, latSetting, zahl(w.ZielPunkt.Breite.toDouble()));
  setzeWert(w, latSetting + 1, zahl(w.ZielPunkt.Laenge));
  setzeWert(w, latSetting + 2, d_.zielText());
}

void KartenBefehle::listeSchritt(bool hoch) {
  // `listenTag` names the list to move in; any other tag gives no list, and the step does nothing.
  QListWidget* liste = listenTag == QLatin1String("Box")   ? s_.Suchergebnis
                       : listenTag == QLatin1String("Str") ? s_.Suchergebnis2
                       : listenTag == QLatin1String("Nr")  ? s_.SuchNr
                                                           : nullptr;
  if (liste == nullptr || liste->count() == 0) return;
  // With no selection the row is -1: a step up then does nothing and a step down selects row 0. At
  // either end the selection stays put.
  const int zeile = liste->currentRow();
  if (hoch && zeile > 0) liste->setCurrentRow(zeile - 1);
  if (!hoch && zeile < liste->count() - 1) liste->setCurrentRow(zeile + 1);
}

void KartenBefehle::bildLoeschen() {
  const int index = d_.gewaehlteKarte();
  // Index 0 and anything below it are not deletable.
  if (index <= 0 || !d_.ansicht.KartenListe.gueltig(index)) return;
  // A copy, because the events processed below could change the list while the record's names are
  // still needed.
  const KartenRecord karte = d_.ansicht.KartenListe[index];
  // Decided before MapsLesen reads the maps again, since the indices may differ afterwards.
  const bool aktuell = index == d_.ansicht.AktKarte;
  const QString maps = QFileInfo(karte.Datei).absolutePath();
  SystemAPI::INILoeschen(QDir(maps).filePath(QStringLiteral("Maps.ini")), karte.Name, QString(), true);
  QCoreApplication::processEvents();
  // For "Berlin.jpg" this removes "Berlin.jpg.map", "Berlin.gmi" and the picture itself. The .gmi
  // name is made by cutting four characters, so it relies on a three-letter ending.
  for (const QString& datei : {karte.Datei + QStringLiteral(".map"), karte.Datei.chopped(4) + QStringLiteral(".gmi"), karte.Datei}) {
    if (QFileInfo::exists(datei)) QFile::remove(datei);
  }
  d_.MapsLesen();
  if (aktuell) d_.zoomOut();
}

void KartenBefehle::importAbbrechen() {
  OSMDataApi* osm = d_.osm();
  if (osm == nullptr) return;
  // Read-only is the signal that makes a running import stop. This call merely asks for it;
  // buttons and status are put back where the import ends, in WorkEnde or osmImport.
  osm->setReadOnly(true);
  osm->setStatusTxt(QStringLiteral("Import cancel - Please wait.."));
}

// Maintenance and browse buttons are locked together, because each of them can start another job
// on the server.
void KartenBefehle::tasteFreigeben(bool frei) {
  for (QPushButton* b : s_.wartung) {
    if (b != nullptr) b->setEnabled(frei);
  }
  if (s_.durchsuchen != nullptr) s_.durchsuchen->setEnabled(frei);
}

void KartenBefehle::wartung(int index) {
  // Events run during the server calls below, so a second click can arrive here before the first
  // has finished. osmImport sets the same flag.
  if (wartet_) return;
  // The server object can be deleted while a call waits. The QPointer then turns null, which is
  // why it is tested again after the calls.
  QPointer<OSMDataApi> osm = d_.osmFuerAuftrag();
  if (osm == nullptr) return;
  wartet_ = true;
  tasteFreigeben(false);
  d_.basiskarteVerwerfen();
  d_.showMapEin();
  osm->setStatusTxt(QString());
  // An old error has to go first, because LastError after the call decides between success and
  // failure.
  osm->setLastError(QString());
  QString ok;
  QString fehler;
  // The calls wait for the server's reply with the window's events running.
  switch (index) {
    case 30: {
      osm->setStopCache(true);
      // A server lost by now gives the count 0, but that text is not shown: the missing object is
      // reported as an error below.
      const qint32 anzahl = osm ? osm->ReOrgDB() : 0;
      ok = QStringLiteral("Rebuild Database (%1) - OK").arg(anzahl);
      fehler = QStringLiteral("Rebuild Error: ");
      break;
    }
    case 31:
      osm->CompactDir();
      ok = QStringLiteral("Compact all Database - OK");
      fehler = QStringLiteral("Compact Error: ");
      break;
    // CButton_Click passes 30 to 32, so from there this branch stands for 32.
    default: {
      bool selbst = true;
      osm->ReCache(selbst);
      ok = QStringLiteral("Cache all Database - OK");
      fehler = QStringLiteral("Cache Error: ");
      break;
    }
  }
  // A server lost during the call ends it as failed (its loss has its own notice).
  const QString letzterFehler = osm ? osm->LastError() : QStringLiteral("OSM-Modul lost");
  if (!letzterFehler.isEmpty()) {
    d_.notices.Hinweis(fehler + letzterFehler, kKategorieServerFehler, true, kHinweisSekunden);
  } else {
    d_.notices.Hinweis(ok, kKategorieErgebnis, true, kHinweisSekunden);
  }
  if (osm) {
    osm->setStatusTxt(QString());
    osm->setLastError(QString());
  }
  // No path returns between the lock above and this point. An early return added there would leave
  // the buttons disabled and `wartet_` set.
  tasteFreigeben(true);
  wartet_ = false;
}

void KartenBefehle::durchsuchen() {
  QStringList dateien;
  // A refresh before any single file was chosen finds no name and ends below without a message.
  if (refreshTag == QLatin1String("Refresh")) {
    if (!letzteDatei_.isEmpty()) dateien << letzteDatei_;
  } else {
    // The dialog opens in the folder of the last single file, or in "Maps" under the program path
    // when there is none yet.
    const QString ordner =
        ordner_.isEmpty() ? QDir(d_.werte.ProgrammPfad).filePath(QStringLiteral("Maps")) : ordner_;
    dateien = d_.dateienWaehlen(importFilter(), ordner);
  }
  dateien.removeAll(QString());
  if (dateien.isEmpty()) return;
  // Several files are imported one after another, each waited for; a single OSM file is merely
  // started here and finished in WorkEnde.
  if (dateien.size() > 1) {
    mehrereDateien(dateien);
  } else {
    eineDatei(dateien.first());
  }
}

// Runs one import to its end and returns true when `fehler` stays empty. Without a server object
// it fails before any button is locked.
bool KartenBefehle::osmImport(const QString& datei, QString& fehler) {
  QPointer<OSMDataApi> osm = d_.osmFuerAuftrag();
  if (osm == nullptr) {
    fehler = QStringLiteral("OSM-Modul Error");
    return false;
  }
  wartet_ = true;
  d_.showMapEin();
  tasteFreigeben(false);
  // The cancel button is useful because events run during ImportOSM: a click reaches
  // importAbbrechen while this method is still waiting.
  if (s_.abbrechen != nullptr) s_.abbrechen->show();
  // The window's object is read-only, which would cancel the import at once.
  osm->setReadOnly(false);
  if (s_.importAnzeige != nullptr) s_.importAnzeige->laeuft(datei);
  osm->ImportOSM(datei);
  if (s_.abbrechen != nullptr) s_.abbrechen->hide();
  fehler = osm ? osm->LastError() : QStringLiteral("OSM-Modul lost");
  // The end is shown before the status is cleared below, as it still needs that text.
  if (s_.importAnzeige != nullptr) s_.importAnzeige->ende(datei, osm ? osm->StatusTxt() : QString(), fehler);
  if (osm) {
    // Puts the object back to its resting read-only state, which osmImport had lifted for the
    // import.
    osm->setReadOnly(true);
    osm->setStatusTxt(QString());
    osm->setLastError(QString());
  }
  tasteFreigeben(true);
  wartet_ = false;
  return fehler.isEmpty();
}

void KartenBefehle::WorkEnde(quint8 ergebnis, const QString& text) {
  // Takes result 2 only while a single import is open. During a series `ImportDatei` is normally
  // empty, and osmImport deals with the end itself.
  if (ergebnis != 2 || ImportDatei.isEmpty()) return;
  if (s_.abbrechen != nullptr) s_.abbrechen->hide();
  const QString datei = QFileInfo(ImportDatei).fileName();
  OSMDataApi* osm = d_.osm();
  // An empty failure text means success; a server object that is gone counts as a failure whatever
  // the reported text says.
  const QString fehler = osm != nullptr ? importFailure(text) : QStringLiteral("OSM-Modul lost");
  const QString status = osm != nullptr ? text : QString();
  if (s_.importAnzeige != nullptr) s_.importAnzeige->ende(ImportDatei, status, fehler);
  if (fehler.isEmpty()) {
    d_.notices.Hinweis(status, kKategorieErgebnis, true, kHinweisSekunden);
    d_.titel(QStringLiteral("OSM Import ") + datei + QStringLiteral(" - ") + status);
    // The map is recorded after a successful import only.
    if (verwaltung_ != nullptr) verwaltung_->OSMMapsSave(ImportDatei);
  } else {
    d_.notices.Hinweis(fehler, kKategorieServerFehler, true, kHinweisSekunden);
    // A failed import is not called OK.
    d_.titel(QStringLiteral("OSM Import ") + datei + QStringLiteral(" - Error ") + fehler);
  }
  if (s_.durchsuchen != nullptr) s_.durchsuchen->setEnabled(true);
  // Takes back the vektorOption(false) with which eineDatei began the import.
  d_.vektorOption(true);
  // Closes the import, so a further end message is dropped by the first test.
  ImportDatei.clear();
  if (osm != nullptr) {
    osm->setReadOnly(true);
    osm->setStatusTxt(QString());
    osm->setLastError(QString());
  }
  if (d_.osmStatusLeeren) d_.osmStatusLeeren();
  d_.showMapEin();
}

void KartenBefehle::mehrereDateien(const QStringList& dateien) {
  const QString anzahl = QString::number(dateien.size());
  int importiert = 0;
  int fehlgeschlagen = 0;
  for (const QString& pfad : dateien) {
    // Lower case makes the tests below independent of how the ending is written. They look for the
    // ending anywhere in the name, which lets "bayern.osm.gz" count as an OSM file.
    const QString name = QFileInfo(pfad).fileName().toLower();
    const bool map = name.contains(QLatin1String(".map"));
    if (map || name.contains(QLatin1String(".gmi"))) {
      // Without the map administration the import counts as failed.
      const bool ok = verwaltung_ != nullptr &&
                      (map ? verwaltung_->CalMapImport(pfad) : verwaltung_->CalGMIImport(pfad));
      d_.titel(QStringLiteral("Mapimport ") + pfad +
               (ok ? QStringLiteral(" - OK of ") + anzahl + QStringLiteral(" Maps") : QStringLiteral(" - Error")));
      ok ? ++importiert : ++fehlgeschlagen;
    } else if (name.contains(QLatin1String(".xml")) || name.contains(QLatin1String(".osm"))) {
      QString fehler;
      const QString datei = QFileInfo(pfad).fileName();
      if (osmImport(pfad, fehler)) {
        d_.titel(QStringLiteral("OSM Import ") + datei + QStringLiteral(" - OK of ") + anzahl + QStringLiteral(" Maps"));
        if (verwaltung_ != nullptr) verwaltung_->OSMMapsSave(pfad);
        ++importiert;
      } else {
        d_.titel(QStringLiteral("OSM Import ") + datei + QStringLiteral(" - Error ") + fehler);
        ++fehlgeschlagen;
      }
    } else {
      // Plain pictures are calibrated one at a time through eineDatei, so in a series they count
      // as errors.
      d_.titel(QStringLiteral("Please import only one Map at time"));
      ++fehlgeschlagen;
    }
  }
  // Each file has raised exactly one of the two counters, so they add up to the total: "Import 3
  // Maps: 2 OK / 1 Error".
  const QString ergebnis = QStringLiteral("Import ") + anzahl + QStringLiteral(" Maps: ") + QString::number(importiert) +
                           QStringLiteral(" OK / ") + QString::number(fehlgeschlagen) + QStringLiteral(" Error");
  d_.titel(ergebnis);
  d_.notices.Hinweis(ergebnis, kKategorieErgebnis, true, kHinweisSekunden);
  // The map list is read again once, after the whole series.
  d_.MapsLesen();
}

void KartenBefehle::eineDatei(const QString& pfad) {
  KartenName = pfad;
  // Remembered before the outcome is known, so a refresh can repeat a failed file and the next
  // dialog opens in its folder.
  letzteDatei_ = pfad;
  ordner_ = QFileInfo(pfad).absolutePath();
  // A packed extract loses its packing's ending too ("Bayern.osm.gz" -> "Bayern").
  d_.mapFileText(kartenName(pfad));
  const QString name = QFileInfo(pfad).fileName().toLower();
  const bool map = name.contains(QLatin1String(".map"));
  if (map || name.contains(QLatin1String(".gmi"))) {
    const bool ok = verwaltung_ != nullptr && (map ? verwaltung_->CalMapImport(pfad) : verwaltung_->CalGMIImport(pfad));
    d_.titel(QStringLiteral("Mapimport ") + pfad + (ok ? QStringLiteral(" - OK") : QStringLiteral(" - Error")));
    d_.MapsLesen();
    return;
  }
  if (name.contains(QLatin1String(".xml")) || name.contains(QLatin1String(".osm"))) {
    OSMDataApi* osm = d_.osmFuerAuftrag();
    // Leaves before any button is changed, so there is nothing to put back.
    if (osm == nullptr) return;
    osm->setStatusTxt(QStringLiteral("Start OSM Import\n") + pfad);
    d_.showMapEin();
    if (s_.durchsuchen != nullptr) s_.durchsuchen->setEnabled(false);
    if (s_.abbrechen != nullptr) s_.abbrechen->show();
    d_.vektorOption(false);
    osm->setReadOnly(false);
    // The call waits with events running: a file that fails at once ends (WorkEnde) within it.
    ImportDatei = pfad;
    if (s_.importAnzeige != nullptr) s_.importAnzeige->laeuft(pfad);
    osm->StartImport(pfad);
    // The import may still be running here. Buttons, read-only state and `ImportDatei` stay as
    // they are until WorkEnde.
    return;
  }
  // A file that is neither a calibration nor an OSM file is tried as a picture; if that is refused
  // too, it is reported as unusable.
  if (verwaltung_ != nullptr && !verwaltung_->bildKalibrieren(pfad)) keinAuszug(pfad);
}

void KartenBefehle::keinAuszug(const QString& pfad) {
  QString fehler = d_.werte.texts.text(ImportAnzeige::kTextKeinAuszug, kTextColumn);
  // A language file of an older version lacks the line: the error is still no success.
  if (fehler.isEmpty()) fehler = QStringLiteral("Error");
  // The same error goes to the import display, the notice and the title, so it is still shown when
  // the display is absent.
  if (s_.importAnzeige != nullptr) s_.importAnzeige->ende(pfad, QString(), fehler);
  d_.notices.Hinweis(fehler, kKategorieServerFehler, true, kHinweisSekunden);
  d_.titel(QStringLiteral("Mapimport ") + pfad + QStringLiteral(" - Error"));
}

}  // namespace korvian

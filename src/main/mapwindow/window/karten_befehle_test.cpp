#include "main/mapwindow/window/karten_befehle.h"

#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/downloads/import_anzeige.h"
#include "main/mapwindow/view/karten_ansicht.h"
#include "main/mapwindow/picture_maps/karten_verwaltung.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/osm_daten_fake.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/recording_prompts.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The calibration's imports as the command table calls them: .map succeeds, .gmi fails; a
// file ending in .img is no picture.
class AufgezeichneteVerwaltung final : public KartenVerwaltung {
 public:
  void startSchalter() override { aufrufe << QStringLiteral("start"); }
  void uebernehmen() override { aufrufe << QStringLiteral("uebernehmen"); }
  int KalibSchritt() const override { return 0; }
  bool CalMapImport(const QString& pfad) override {
    // The log takes the file name without its folder, with a prefix for the method called, so an
    // expectation such as "map Alpen.map" shows both which import was chosen and for which file.
    aufrufe << QStringLiteral("map ") + QFileInfo(pfad).fileName();
    return true;
  }
  bool CalGMIImport(const QString& pfad) override {
    aufrufe << QStringLiteral("gmi ") + QFileInfo(pfad).fileName();
    return false;
  }
  bool bildKalibrieren(const QString& pfad) override {
    aufrufe << QStringLiteral("bild ") + QFileInfo(pfad).fileName();
    // The false for .img is what the command table turns into the "no extract" error; a picture
    // such as Bild.jpg gives true and raises no notice.
    return !pfad.endsWith(QLatin1String(".img"));
  }
  void OSMMapsSave(const QString& pfad) override { aufrufe << QStringLiteral("osm ") + QFileInfo(pfad).fileName(); }
  // One list for all the methods, so it also shows the order of calls across different imports.
  QStringList aufrufe;
};

// The application comes in as a base class because bases are constructed before members: the list
// widgets and the button below are members, and Qt cannot construct a widget without an
// application object.
class KartenBefehleTest : public ::testing::Test, protected testing::WidgetApplicationFirst {
 protected:
  KartenBefehleTest() {
    werte.ProgrammPfad = programm.path();
    // 200 empty entries make the indexes 110 to 116 of Home and Favorit exist. They start empty,
    // which the commands take as "no place stored", and a test may then write to them with
    // operator[].
    werte.settings.EinstWerte[1] = QStringList(200, QString());
    // The micro sign marks a line break in a language text: the question box is expected to show
    // it as \r\n.
    werte.texts.SprachTexte[128][kMessageColumn] = QStringLiteral("Noch keine Position.\u00B5Speichern?");
    fix.Laenge = 9.52;
    fix.Breite = 47.14;
    // The first five members are references to fixture members declared before befehle, so they
    // are destroyed after it.
    KartenBefehlsDienste d{werte, ansicht, fix, hinweise, prompts};
    d.osm = [this] { return &osm; };
    // Both ways of reaching the server give the same fake, so a user's job and a plain query end
    // up in one log.
    d.osmFuerAuftrag = d.osm;
    d.starten = [this] { aufrufe << QStringLiteral("Start"); };
    d.navigation = [this] { aufrufe << QStringLiteral("Navigation"); };
    d.schliessen = [this] { aufrufe << QStringLiteral("Schliessen"); };
    d.einstellungen = [this](int seite) { aufrufe << QStringLiteral("Einstellungen %1").arg(seite); };
    d.zielText = [this] { return zielText; };
    d.setzeZielText = [this](const QString& t) { zielText = t; };
    d.sucheSchritt = [this] { aufrufe << QStringLiteral("Suche"); };
    d.trackLeeren = [this] { aufrufe << QStringLiteral("TrackLeeren"); };
    d.folgeTick = [this] { aufrufe << QStringLiteral("Folgen"); };
    // Callbacks whose effect no test looks at still get an empty body, since calling an unset
    // std::function throws std::bad_function_call.
    d.showMapEin = [] {};
    d.basiskarteVerwerfen = [] {};
    d.titel = [this](const QString& t) { titel << t; };
    d.ortText = [this] { return ortText; };
    d.breiteText = [this] { return breite; };
    d.laengeText = [this] { return laenge; };
    // An unset grund plays the cancelled input box, and an empty dateien in the next callback
    // plays the cancelled file dialog. Both are the state a test starts with.
    d.eingabe = [this](const QString&, const QString&, const QString&) { return grund; };
    d.dateienWaehlen = [this](const QString&, const QString&) { return dateien; };
    d.gewaehlteKarte = [this] { return gewaehlt; };
    d.MapsLesen = [this] { aufrufe << QStringLiteral("MapsLesen"); };
    d.zoomOut = [this] { aufrufe << QStringLiteral("Zoom -"); };
    d.mapFileText = [this](const QString& t) { mapFileText = t; };
    d.vektorOption = [](bool) {};
    // The services are moved into the command table here, so a callback must be assigned before
    // this line; tests change the answers later through the fixture fields that the callbacks
    // read.
    befehle = std::make_unique<KartenBefehle>(std::move(d));
    KartenBefehle::Steuerelemente s;
    s.Suchergebnis = &orte;
    s.Suchergebnis2 = &strassen;
    s.SuchNr = &nummern;
    // Only the button of command 30 is given. The other buttons and the import line stay null, and
    // the tests of commands 21, 31 and 32 run with them null.
    s.wartung[0] = &rebuild;
    befehle->setzeSteuerelemente(s);
    befehle->setzeVerwaltung(&verwaltung);
  }
  // value() gives an empty string for an index outside the list where operator[] would assert.
  QString wert(int n) const { return werte.settings.EinstWerte[1].value(n); }

  QTemporaryDir programm;
  ProgramValues werte;
  KartenAnsicht ansicht;
  GpsFix fix;
  testing::AufgezeichneteHinweise hinweise;
  testing::RecordingPrompts prompts;
  testing::OsmDatenFake osm;
  AufgezeichneteVerwaltung verwaltung;
  QListWidget orte, strassen, nummern;
  QPushButton rebuild;
  std::unique_ptr<KartenBefehle> befehle;
  QStringList aufrufe, titel, dateien;
  QString zielText, ortText, breite, laenge, mapFileText;
  std::optional<QString> grund;
  int gewaehlt = 0;
};

// The file dialog offers every file the import reads, packed extracts included.
TEST(KartenImportFilterTest, TheDialogShowsPackedExtracts) {
  const QStringList gruppen = dialogFilter(importFilter()).split(QStringLiteral(";;"));
  // Cuts the patterns out of one filter group: "Other (*.c *.d)" becomes "*.c *.d)" after the last
  // parenthesis and "*.c *.d" once the final character is dropped, then each pattern is tried on
  // its own. The group must exist, since chopped(1) needs at least one character.
  const auto zeigt = [&](int gruppe, const QString& datei) {
    const QString muster = gruppen.value(gruppe).section(u'(', -1).chopped(1);
    for (const QString& eines : muster.split(u' ')) {
      // The converted wildcard is anchored at both ends, so "*.osm" alone does not match
      // "liechtenstein.osm.bz2"; a packed extract is shown only if a pattern covers its last
      // ending.
      if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(eines)).match(datei).hasMatch()) return true;
    }
    return false;
  };
  for (const char* datei : {"liechtenstein.osm.bz2", "liechtenstein.osm.gz", "liechtenstein.osm", "karte.map"}) {
    EXPECT_TRUE(zeigt(0, QString::fromLatin1(datei))) << datei;
  }
  EXPECT_TRUE(zeigt(3, QStringLiteral("liechtenstein.osm.bz2")));
  // The counter-check: without it a catch-all pattern in the first group would pass the
  // expectations above.
  EXPECT_FALSE(zeigt(0, QStringLiteral("notiz.txt")));
}

// Runs the same steps on each of the three lists, picked by listenTag. From row 0, up stays at 0,
// two steps down reach 2, a third stays at 2, and one step up gives 1, the row in which every list
// is left for the last check.
TEST_F(KartenBefehleTest, TheArrowsMoveInTheListTheSearchNamedAndStopAtItsEnds) {
  for (QListWidget* liste : {&orte, &strassen, &nummern}) liste->addItems({"a", "b", "c"});
  const std::pair<const char*, QListWidget*> listen[] = {{"Box", &orte}, {"Str", &strassen}, {"Nr", &nummern}};
  for (const auto& [tag, liste] : listen) {
    befehle->listenTag = QLatin1String(tag);
    liste->setCurrentRow(0);
    befehle->CButton_Click(10);
    EXPECT_EQ(liste->currentRow(), 0) << tag;
    befehle->CButton_Click(11);
    befehle->CButton_Click(11);
    EXPECT_EQ(liste->currentRow(), 2) << tag;
    befehle->CButton_Click(11);
    EXPECT_EQ(liste->currentRow(), 2) << tag;
    befehle->CButton_Click(10);
    EXPECT_EQ(liste->currentRow(), 1) << tag;
  }
  // An unknown tag must move no list, so all three still stand on row 1.
  befehle->listenTag = QStringLiteral("Other");
  befehle->CButton_Click(11);
  EXPECT_EQ(orte.currentRow(), 1);
  EXPECT_EQ(strassen.currentRow(), 1);
  EXPECT_EQ(nummern.currentRow(), 1);
}

// Each destination is three neighbouring settings starting at lat: latitude, longitude and text,
// so 110, 111 and 112 for Home. The loop takes each one through its whole life: asked and refused,
// stored, routed to, emptied, asked again.
TEST_F(KartenBefehleTest, HomeAndFavoritRouteToTheStoredPlaceOrAskToStoreTheDestination) {
  struct Fall {
    int index;
    int lat;
    const char* titel;
  };
  for (const Fall& f : {Fall{9, 110, "Set Home"}, Fall{16, 114, "Set Favorit"}}) {
    // Unset: the question stores the destination when answered Yes.
    werte.ZielPunkt.Breite = 47.25;
    // 47.25 and 9.5 have exact binary forms, so the later comparisons after the way through the
    // settings' text are not disturbed by rounding.
    werte.ZielPunkt.Laenge = 9.5f;
    zielText = QStringLiteral("Schaan");
    prompts.boxes.clear();
    prompts.answerYes = false;
    befehle->CButton_Click(f.index);
    EXPECT_EQ(prompts.boxes, QStringList{QStringLiteral("question|") + QLatin1String(f.titel) +
                                         QStringLiteral("|Noch keine Position.\r\nSpeichern?")});
    EXPECT_TRUE(wert(f.lat).isEmpty());
    prompts.answerYes = true;
    befehle->CButton_Click(f.index);
    EXPECT_EQ(wert(f.lat + 2), QStringLiteral("Schaan"));
    EXPECT_DOUBLE_EQ(SystemAPI::ZahlAusText(wert(f.lat)), 47.25);
    EXPECT_DOUBLE_EQ(SystemAPI::ZahlAusText(wert(f.lat + 1)), 9.5);
    // Storing a destination starts no route.
    EXPECT_TRUE(aufrufe.isEmpty());

    // Set: the route to it; a running guidance is ended first.
    werte.ZielPunkt = {};
    zielText.clear();
    // A value other than 0 in Fuehrung means a guidance is running. The same navigation callback
    // both ends and starts one, so the log must hold "Navigation" twice; the callback here only
    // records and leaves Fuehrung at 3.
    werte.NaviStatus.Fuehrung = 3;
    werte.NaviStatus.Neuberechnung = 2;
    befehle->CButton_Click(f.index);
    EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("Navigation"), QStringLiteral("Navigation")}));
    EXPECT_EQ(zielText, QStringLiteral("Schaan"));
    EXPECT_DOUBLE_EQ(werte.ZielPunkt.Breite.toDouble(), 47.25);
    EXPECT_EQ(werte.NaviStatus.Neuberechnung, 0);
    aufrufe.clear();

    // The right button empties it, so the next click asks again.
    befehle->CButton_MouseDown(f.index, false);
    EXPECT_EQ(wert(f.lat + 2), QStringLiteral("Schaan"));
    befehle->CButton_MouseDown(f.index, true);
    // The reset writes "0" into both numbers but empties the text, and the click that follows must
    // treat a pair of zeros as unset just like the empty strings at the start.
    EXPECT_EQ(wert(f.lat), QStringLiteral("0"));
    EXPECT_EQ(wert(f.lat + 1), QStringLiteral("0"));
    EXPECT_TRUE(wert(f.lat + 2).isEmpty());
    prompts.boxes.clear();
    prompts.answerYes = false;
    befehle->CButton_Click(f.index);
    EXPECT_EQ(prompts.boxes.size(), 1);
  }
  // A place whose numbers add up to 0 is set all the same.
  werte.settings.EinstWerte[1][110] = QStringLiteral("10");
  werte.settings.EinstWerte[1][111] = QStringLiteral("-10");
  // No guidance is running now, so a single "Navigation" is expected. The values 10 and -10 would
  // look unset to a check that only adds them up.
  werte.NaviStatus.Fuehrung = 0;
  prompts.boxes.clear();
  befehle->CButton_Click(9);
  EXPECT_TRUE(prompts.boxes.isEmpty());
  EXPECT_EQ(aufrufe, QStringList{QStringLiteral("Navigation")});
}

// A map consists of its picture, the two files beside it and a section of Maps.ini. Two maps with
// the same set of files show that only the selected one's are removed.
TEST_F(KartenBefehleTest, DeletingAPictureRemovesOnlyTheSelectedMapsFilesAndSection) {
  QDir maps(programm.filePath(QStringLiteral("Maps")));
  maps.mkpath(QStringLiteral("."));
  const QString ini = maps.filePath(QStringLiteral("Maps.ini"));
  for (const char* name : {"Alpen", "Rhein"}) {
    for (const char* endung : {".jpg", ".jpg.map", ".gmi"}) {
      QFile datei(maps.filePath(QLatin1String(name) + QLatin1String(endung)));
      ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    }
    INISchreiben(ini, QLatin1String(name), QStringLiteral("LeftTopLon"), QStringLiteral("9"));
  }
  // The first map appended after neu() gets record index 2, so below 2 means Alpen and 3 means
  // Rhein.
  ansicht.KartenListe.neu();
  for (const char* name : {"Alpen", "Rhein"}) {
    KartenRecord karte;
    karte.Name = QLatin1String(name);
    karte.Datei = maps.filePath(QLatin1String(name) + QStringLiteral(".jpg"));
    ansicht.KartenListe.anhaengen(karte);
  }
  // Rhein is the map on display, which makes the two deletions differ: removing Alpen only reads
  // the list again, while removing Rhein must also leave the picture by "Zoom -".
  ansicht.AktKarte = 3;

  // 0 means no selection: the command must end before it even reads the list again.
  gewaehlt = 0;
  befehle->CButton_Click(22);
  EXPECT_TRUE(aufrufe.isEmpty());

  gewaehlt = 2;
  befehle->CButton_Click(22);
  EXPECT_EQ(maps.entryList(QDir::Files, QDir::Name),
            (QStringList{"Maps.ini", "Rhein.gmi", "Rhein.jpg", "Rhein.jpg.map"}));
  EXPECT_TRUE(SystemAPI::INILesen(ini, QStringLiteral("Alpen"), QStringLiteral("LeftTopLon")).isEmpty());
  EXPECT_EQ(SystemAPI::INILesen(ini, QStringLiteral("Rhein"), QStringLiteral("LeftTopLon")), QStringLiteral("9"));
  // Another map is shown: it stays.
  EXPECT_EQ(aufrufe, QStringList{QStringLiteral("MapsLesen")});

  aufrufe.clear();
  gewaehlt = 3;
  befehle->CButton_Click(22);
  // Maps.ini itself stays when the last map has gone.
  EXPECT_EQ(maps.entryList(QDir::Files), QStringList{"Maps.ini"});
  EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("MapsLesen"), QStringLiteral("Zoom -")}));
}

// Each maintenance command runs once with an empty server error and once with a text. The notice
// has category 2 for success and 3 for an error, and the error text is appended to the command's
// own prefix.
TEST_F(KartenBefehleTest, MaintenanceReportsTheServersErrorOrItsSuccess) {
  struct Fall {
    int index;
    const char* fehler;
    const char* aufruf;
    const char* hinweis;
    int kategorie;
  };
  const Fall faelle[] = {
      {30, "", "ReOrgDB", "Rebuild Database (42) - OK", 2},
      {30, "disk full", "ReOrgDB", "Rebuild Error: disk full", 3},
      {31, "", "CompactDir", "Compact all Database - OK", 2},
      {31, "locked", "CompactDir", "Compact Error: locked", 3},
      {32, "", "ReCache", "Cache all Database - OK", 2},
      {32, "no cache", "ReCache", "Cache Error: no cache", 3},
  };
  for (const Fall& f : faelle) {
    osm.aufrufe.clear();
    hinweise.texte.clear();
    hinweise.kategorien.clear();
    osm.fehler = QString::fromUtf8(f.fehler);
    // stopCache, statusTxt and the logs belong to the fixture and outlive a pass, so they are set
    // anew: the check on stopCache can then show that only command 30 sets it, and "old" shows
    // that the status is emptied.
    osm.stopCache = false;
    osm.statusTxt = QStringLiteral("old");
    befehle->CButton_Click(f.index);
    EXPECT_EQ(osm.aufrufe, QStringList{QLatin1String(f.aufruf)});
    EXPECT_EQ(hinweise.texte, QStringList{QString::fromUtf8(f.hinweis)});
    EXPECT_EQ(hinweise.kategorien, QList<int>{f.kategorie});
    EXPECT_TRUE(osm.lastError.isEmpty());
    EXPECT_TRUE(osm.statusTxt.isEmpty());
    EXPECT_EQ(osm.stopCache, f.index == 30);
    // By the time the click returns the job is over, so the button is enabled again and nothing is
    // waiting, after an error as well.
    EXPECT_TRUE(rebuild.isEnabled());
    EXPECT_FALSE(befehle->wartet());
  }
}

TEST_F(KartenBefehleTest, AMixedSelectionIsCountedByWhatEachFileIs) {
  dateien = {"/m/Alpen.map", "/m/Rhein.gmi", "/m/Vaduz.osm", "/m/Bild.jpg", "/m/Schaan.xml"};
  // One entry is used per OSM import, in order: Vaduz gets the empty text and succeeds, Schaan
  // gets "bad file". The other kinds of file take no entry.
  osm.fehlerJeDatei = {QString(), QStringLiteral("bad file")};
  befehle->CButton_Click(21);
  EXPECT_EQ(verwaltung.aufrufe,
            (QStringList{"map Alpen.map", "gmi Rhein.gmi", "osm Vaduz.osm"}));
  EXPECT_EQ(osm.aufrufe, (QStringList{"ImportOSM /m/Vaduz.osm", "ImportOSM /m/Schaan.xml"}));
  // The count goes Alpen OK, Rhein error, Vaduz OK, Bild error, Schaan error, which gives 2 OK and
  // 3 errors. The picture counts as an error because calibration takes one at a time, and it never
  // reaches the calibration object. The closing notice keeps category 2 even with errors among the
  // files.
  EXPECT_EQ(titel, (QStringList{"Mapimport /m/Alpen.map - OK of 5 Maps", "Mapimport /m/Rhein.gmi - Error",
                                "OSM Import Vaduz.osm - OK of 5 Maps", "Please import only one Map at time",
                                "OSM Import Schaan.xml - Error bad file", "Import 5 Maps: 2 OK / 3 Error"}));
  EXPECT_EQ(hinweise.texte, QStringList{"Import 5 Maps: 2 OK / 3 Error"});
  EXPECT_EQ(hinweise.kategorien, QList<int>{2});

  // One file: a picture goes to the calibration, an OSM file to the server's import timer.
  titel.clear();
  verwaltung.aufrufe.clear();
  dateien = {"/m/Bild.jpg"};
  befehle->CButton_Click(21);
  EXPECT_EQ(verwaltung.aufrufe, QStringList{"bild Bild.jpg"});
  EXPECT_EQ(befehle->KartenName, QStringLiteral("/m/Bild.jpg"));
  dateien = {"/m/Vaduz.osm"};
  befehle->CButton_Click(21);
  // A single OSM file goes through StartImport, which leaves the end to WorkEnde, whereas several
  // files are imported one by one with ImportOSM inside the click. ImportDatei therefore stays set
  // here.
  EXPECT_EQ(osm.aufrufe.last(), QStringLiteral("StartImport /m/Vaduz.osm"));
  EXPECT_EQ(osm.statusTxt, QStringLiteral("Start OSM Import\n/m/Vaduz.osm"));
  EXPECT_EQ(befehle->ImportDatei, QStringLiteral("/m/Vaduz.osm"));
  // Refresh works on the last file again without asking.
  dateien.clear();
  befehle->CButton_Click(6);
  EXPECT_EQ(osm.aufrufe.last(), QStringLiteral("StartImport /m/Vaduz.osm"));
  // Refresh also has the calibration take over its values, in addition to repeating the import.
  EXPECT_EQ(verwaltung.aufrufe.last(), QStringLiteral("uebernehmen"));
  // Cancelling the import.
  befehle->CButton_Click(23);
  // Cancelling works by switching the server's object to read-only; the status asks for patience
  // because the import has not ended yet.
  EXPECT_TRUE(osm.readOnly);
  EXPECT_EQ(osm.statusTxt, QStringLiteral("Import cancel - Please wait.."));
}

TEST_F(KartenBefehleTest, TheEndOfAStartedImportRecordsTheMapOrTellsTheError) {
  QPushButton durchsuchen, abbrechen;
  // setzeSteuerelemente replaces the whole set, so from here on the fixture's lists and its
  // rebuild button are no longer known to the commands.
  KartenBefehle::Steuerelemente s;
  s.durchsuchen = &durchsuchen;
  s.abbrechen = &abbrechen;
  befehle->setzeSteuerelemente(s);
  dateien = {"/m/Vaduz.osm"};
  befehle->CButton_Click(21);
  // The window's read-only object would cancel the import at once.
  EXPECT_FALSE(osm.readOnly);
  EXPECT_FALSE(durchsuchen.isEnabled());
  befehle->WorkEnde(1, QString());  // a cache event is no end of the import
  EXPECT_EQ(befehle->ImportDatei, QStringLiteral("/m/Vaduz.osm"));

  // The end's text decides; LastError may hold another job's error by the time the end is heard.
  osm.statusTxt = QStringLiteral("Import OK - 1234 Ways");
  // A foreign error is put into lastError on purpose: the import must still be recorded as a
  // success, because its own closing text says OK.
  osm.lastError = QStringLiteral("OSM Cache -> disk I/O error(3043)");
  befehle->WorkEnde(2, QStringLiteral("Import OK - 1234 Ways"));
  ASSERT_FALSE(verwaltung.aufrufe.isEmpty()) << "the imported map is not recorded";
  EXPECT_EQ(verwaltung.aufrufe.last(), QStringLiteral("osm Vaduz.osm"));
  EXPECT_EQ(titel.last(), QStringLiteral("OSM Import Vaduz.osm - Import OK - 1234 Ways"));
  EXPECT_EQ(hinweise.texte.last(), QStringLiteral("Import OK - 1234 Ways"));
  EXPECT_TRUE(durchsuchen.isEnabled());
  // An empty ImportDatei is the sign that no import is under way, which is why the second end
  // further down changes nothing. The object also returns to read-only, its state outside an
  // import.
  EXPECT_TRUE(befehle->ImportDatei.isEmpty());
  EXPECT_TRUE(osm.readOnly);
  EXPECT_TRUE(osm.statusTxt.isEmpty());
  // A second end without an import of the window does nothing.
  const QStringList bisher = verwaltung.aufrufe;
  const qsizetype titelBisher = titel.size();
  befehle->WorkEnde(2, QStringLiteral("Import OK - 1234 Ways"));
  EXPECT_EQ(verwaltung.aufrufe, bisher);
  EXPECT_EQ(titel.size(), titelBisher);

  // A failed import records nothing and tells the server's error, also when a call since its end
  // has emptied LastError.
  befehle->CButton_Click(21);
  osm.lastError.clear();
  // The part after "Error" and the line break is what the user gets: "no OSM file" with its line
  // number, without the counts before it. The caption and the notice are both built from it.
  befehle->WorkEnde(2, QStringLiteral("Import(Update): 0(0) Cities / 0(0) POIs / 0(0) Ways - Error\r\nno OSM file\r\n (line 1)"));
  // The one entry comes from the successful import above; the failed one must not add another.
  EXPECT_EQ(verwaltung.aufrufe.count(QStringLiteral("osm Vaduz.osm")), 1);
  EXPECT_EQ(titel.last(), QStringLiteral("OSM Import Vaduz.osm - Error no OSM file\r\n (line 1)"));
  EXPECT_EQ(hinweise.texte.last(), QStringLiteral("no OSM file\r\n (line 1)"));
  EXPECT_EQ(hinweise.kategorien.last(), 3);
  EXPECT_TRUE(osm.lastError.isEmpty());
}

// The status line under the import row: the map's name and the server's progress while the
// import runs, then what it wrote, or its error and no success line.
TEST_F(KartenBefehleTest, TheImportPageShowsTheProgressThenWhatWasImportedOrTheError) {
  // #1 is the place of the map's name in all three texts.
  werte.texts.SprachTexte[ImportAnzeige::kTextLaeuft][kTextColumn] = QStringLiteral("Import l\u00E4uft: #1");
  werte.texts.SprachTexte[ImportAnzeige::kTextFertig][kTextColumn] = QStringLiteral("Import beendet: #1");
  werte.texts.SprachTexte[ImportAnzeige::kTextFehler][kTextColumn] = QStringLiteral("Import fehlgeschlagen: #1");
  QLabel zeile;
  ImportAnzeige anzeige(zeile, werte.texts, [this]() -> OSMDataApi* { return &osm; });
  KartenBefehle::Steuerelemente s;
  s.importAnzeige = &anzeige;
  befehle->setzeSteuerelemente(s);
  EXPECT_TRUE(zeile.isHidden());

  dateien = {"/m/Vaduz.osm.gz"};
  befehle->CButton_Click(21);
  // The name is cut in two steps: "Vaduz.osm.gz" loses ".gz", then the last four characters
  // ".osm".
  EXPECT_EQ(mapFileText.toStdString(), "Vaduz") << "both endings of a packed extract go";
  EXPECT_FALSE(zeile.isHidden());
  EXPECT_TRUE(zeile.text().startsWith(QStringLiteral("Import l\u00E4uft: Vaduz"))) << zeile.text().toStdString();
  // No command is given after this change: the line reads the server's status on its own timer, so
  // the test has to wait. Line breaks arrive as \r\n and are shown as \n, and the space between a
  // figure and its word becomes a non-breaking one.
  osm.statusTxt = QStringLiteral("Import Read/Save: 5000/3 Cities + 12 POIs\r\nOpenStreetMap Data under ODbL");
  EXPECT_TRUE(testing::waitUntil([&] {
    return zeile.text() ==
           QStringLiteral("Import l\u00E4uft: Vaduz\nImport Read/Save: 5000/3\u00A0Cities + 12\u00A0POIs\nOpenStreetMap Data under ODbL");
  })) << zeile.text().toStdString();

  osm.statusTxt = QStringLiteral("Import(Update): 3(0) Cities / 12(0) POIs / 345(0) Ways - OK");
  befehle->WorkEnde(2, osm.statusTxt);
  // A count and the word it counts are kept on one line.
  EXPECT_EQ(zeile.text(),
            QStringLiteral("Import beendet: Vaduz\nImport(Update): 3(0)\u00A0Cities / 12(0)\u00A0POIs / 345(0)\u00A0Ways - OK"));
  // The server's text read after the end leaves the result standing. A tick still due comes
  // before a timer started now with a longer interval.
  osm.statusTxt = QStringLiteral("Import Read/Save: 6000/3 Cities + 12 POIs");
  bool taktVorbei = false;
  QTimer::singleShot(2 * ImportAnzeige::kTaktMs, [&taktVorbei] { taktVorbei = true; });
  ASSERT_TRUE(testing::waitUntil([&taktVorbei] { return taktVorbei; }));
  EXPECT_TRUE(zeile.text().startsWith(QStringLiteral("Import beendet: Vaduz"))) << zeile.text().toStdString();

  befehle->CButton_Click(21);
  osm.statusTxt = QStringLiteral("Import(Update): 0(0) Cities / 0(0) POIs / 0(0) Ways - Error\r\nError while Import: not well-formed");
  osm.lastError = QStringLiteral("Error while Import: not well-formed");
  befehle->WorkEnde(2, osm.statusTxt);
  // On an error the line leaves out the counts, which are all zero, and shows the error alone.
  EXPECT_EQ(zeile.text().toStdString(), "Import fehlgeschlagen: Vaduz\nError while Import: not well-formed");

  // A file that fails at once ends while the start's call still waits: the line shows its end.
  osm.fehlerJeDatei.clear();
  dateien = {"/m/Notizen.osm"};
  // The hook calls WorkEnde from inside the server's start, so the end arrives before
  // CButton_Click has returned. What the click does after the start must not put the "running"
  // text back over the result.
  osm.beimStart = [this] {
    osm.lastError = QStringLiteral("Error while Import: not well-formed");
    befehle->WorkEnde(2, QStringLiteral("Start OSM Import\n/m/Notizen.osm\r\nError while Import: not well-formed"));
  };
  befehle->CButton_Click(21);
  // The hook is taken out again so that no later start ends with this file's error.
  osm.beimStart = nullptr;
  EXPECT_EQ(zeile.text().toStdString(), "Import fehlgeschlagen: Notizen\nError while Import: not well-formed");

  // Several files are imported one after another: the line ends with the last one's outcome.
  dateien = {"/m/Schaan.osm", "/m/Balzers.osm.bz2"};
  osm.fehlerJeDatei = {QString(), QStringLiteral("bad file")};
  befehle->CButton_Click(21);
  // Schaan succeeds first, yet only the outcome of Balzers, the last file, is left on the line.
  EXPECT_EQ(zeile.text().toStdString(), "Import fehlgeschlagen: Balzers\nbad file");
}

// A file that is neither an extract nor a picture (a Garmin map) fails as a damaged extract
// does: the line, a notice and the caption say so; a language file without the line still
// says no success.
TEST_F(KartenBefehleTest, AFileThatIsNoExtractNorPictureSaysSo) {
  werte.texts.SprachTexte[ImportAnzeige::kTextFertig][kTextColumn] = QStringLiteral("Import beendet: #1");
  werte.texts.SprachTexte[ImportAnzeige::kTextFehler][kTextColumn] = QStringLiteral("Import fehlgeschlagen: #1");
  werte.texts.SprachTexte[ImportAnzeige::kTextKeinAuszug][kTextColumn] = QStringLiteral("Kein Auszug");
  QLabel zeile;
  ImportAnzeige anzeige(zeile, werte.texts, [this]() -> OSMDataApi* { return &osm; });
  KartenBefehle::Steuerelemente s;
  s.importAnzeige = &anzeige;
  befehle->setzeSteuerelemente(s);

  dateien = {"/m/gmapsupp.img"};
  befehle->CButton_Click(21);
  // The calibration is asked first, and only its refusal makes the file an error; the server is
  // never involved.
  EXPECT_EQ(verwaltung.aufrufe, QStringList{"bild gmapsupp.img"});
  EXPECT_TRUE(osm.aufrufe.isEmpty());
  EXPECT_FALSE(zeile.isHidden());
  EXPECT_EQ(zeile.text().toStdString(), "Import fehlgeschlagen: gmapsupp\nKein Auszug");
  EXPECT_EQ(hinweise.texte, QStringList{"Kein Auszug"});
  EXPECT_EQ(hinweise.kategorien, QList<int>{3});
  EXPECT_EQ(titel, QStringList{"Mapimport /m/gmapsupp.img - Error"});

  werte.texts.SprachTexte[ImportAnzeige::kTextKeinAuszug][kTextColumn].clear();
  befehle->CButton_Click(21);
  // Without the language text the second line falls back to the plain word "Error", so the failure
  // still shows.
  EXPECT_EQ(zeile.text().toStdString(), "Import fehlgeschlagen: gmapsupp\nError");

  // A picture goes to its calibration without an error.
  hinweise.texte.clear();
  dateien = {"/m/Bild.jpg"};
  befehle->CButton_Click(21);
  EXPECT_EQ(verwaltung.aufrufe.last(), QStringLiteral("bild Bild.jpg"));
  EXPECT_TRUE(hinweise.texte.isEmpty()) << hinweise.texte.join(u'|').toStdString();
}

// On a small screen the line lies below the page's visible part: the page scrolls to it at the
// start, and again when the server's texts need more lines than the line had in view (a
// one-line step such as clearing the old data, then the figures).
TEST_F(KartenBefehleTest, TheImportLineStaysInViewWhenTheServersTextsGrow) {
  werte.texts.SprachTexte[ImportAnzeige::kTextLaeuft][kTextColumn] = QStringLiteral("Import l\u00E4uft: #1");
  QScrollArea seite;
  seite.setWidgetResizable(true);
  seite.resize(320, 120);
  auto* inhalt = new QWidget;
  auto* spalte = new QVBoxLayout(inhalt);
  // 400 pixels of space above the label in a viewport at most 120 high put the line out of view
  // until the page scrolls.
  spalte->addSpacing(400);
  auto* zeile = new QLabel;
  spalte->addWidget(zeile);
  spalte->addStretch();
  // The scroll area takes ownership of the content, and the content owns the label through its
  // layout, so neither is deleted by hand.
  seite.setWidget(inhalt);
  seite.show();
  ImportAnzeige anzeige(*zeile, werte.texts, [this]() -> OSMDataApi* { return &osm; });
  KartenBefehle::Steuerelemente s;
  s.importAnzeige = &anzeige;
  befehle->setzeSteuerelemente(s);
  const auto unterkanteImBild = [&] {
    // Takes the label's lowest pixel row in the viewport's coordinates. Only its height counts: x
    // is set to 0 in the check, so a sideways shift does not matter.
    const QPoint unten = zeile->mapTo(seite.viewport(), QPoint(0, zeile->height() - 1));
    return seite.viewport()->rect().contains(QPoint(0, unten.y()));
  };

  dateien = {"/m/Vaduz.osm.gz"};
  befehle->CButton_Click(21);
  osm.statusTxt = QStringLiteral("Clearing old OSM-Data..");
  ASSERT_TRUE(testing::waitUntil([&] { return zeile->text().endsWith(QStringLiteral("Data..")) && unterkanteImBild(); }))
      << zeile->text().toStdString();
  osm.statusTxt = QStringLiteral("Import Read/Save: 5000/3 Cities + 12 POIs\r\nOpenStreetMap Data under ODbL");
  // The text and the position are awaited separately, because the label gets its new height only
  // when the layout has run after the text change.
  ASSERT_TRUE(testing::waitUntil([&] { return zeile->text().endsWith(QStringLiteral("ODbL")); }));
  EXPECT_TRUE(testing::waitUntil(unterkanteImBild)) << "the figures' lines lay below the page's visible part";
}

TEST_F(KartenBefehleTest, CoordinatesPlacesAndTheRouteReport) {
  breite = QStringLiteral("47\u00B08.400' N");
  // A coordinate of zero counts as not entered, so neither the track is dropped nor the route
  // started.
  laenge = QStringLiteral("0.000");
  befehle->CButton_Click(1);
  EXPECT_TRUE(aufrufe.isEmpty());
  laenge = QStringLiteral("9\u00B031.200' E");
  befehle->CButton_Click(1);
  EXPECT_EQ(aufrufe, (QStringList{"TrackLeeren", "Start"}));
  // The destination text is made of the two box texts exactly as typed, joined by " / ".
  EXPECT_EQ(zielText, breite + QStringLiteral(" / ") + laenge);

  // An empty place box puts the destination on the vehicle.
  aufrufe.clear();
  orte.addItems({"a", "b"});
  werte.NaviStatus.ZielText = QStringLiteral("alt");
  befehle->CButton_Click(0);
  EXPECT_EQ(aufrufe, (QStringList{"TrackLeeren", "Folgen"}));
  EXPECT_TRUE(zielText.isEmpty());
  EXPECT_TRUE(werte.NaviStatus.ZielText.isEmpty());
  // 9.52 has no exact binary form, so the expectation uses the float literal; the same number as a
  // double would differ from the stored float.
  EXPECT_EQ(werte.ZielPunkt.Laenge, 9.52f);
  EXPECT_EQ(orte.count(), 0);
  aufrufe.clear();
  ortText = QStringLiteral("Vad");
  befehle->CButton_Click(0);
  EXPECT_EQ(aufrufe, (QStringList{"TrackLeeren", "Suche"}));

  aufrufe.clear();
  befehle->CButton_Click(7);
  EXPECT_EQ(aufrufe, QStringList{"Einstellungen 7"});

  // "Route melden" appends its block even when the box was cancelled.
  QDir(programm.path()).mkpath(QStringLiteral("Data/Debug"));
  werte.NaviStatus.Punkt = 17;
  werte.NaviStatus.ZielText = QStringLiteral("Vaduz");
  // grund is still unset, so this first report is the cancelled one. It must write an empty reason
  // and not be skipped.
  befehle->CButton_Click(2);
  grund = QStringLiteral("zu lang");
  befehle->CButton_Click(2);
  QFile log(programm.filePath(QStringLiteral("Data/Debug/Debug_Nav.txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList zeilen = QString::fromUtf8(log.readAll()).split(u'\n');
  // A report takes seven lines, the last one empty, so the second block starts at index 7 and its
  // reason stands at 5 + 7 = 12.
  ASSERT_GE(zeilen.size(), 14);
  EXPECT_EQ(zeilen[0], QStringLiteral("- FEHLERHAFTE ROUTE -"));
  EXPECT_EQ(zeilen[4], QStringLiteral("Route   : Punkt:17 / Vaduz"));
  EXPECT_EQ(zeilen[5], QStringLiteral("Grund   : "));
  EXPECT_EQ(zeilen[6], QString());
  EXPECT_EQ(zeilen[12], QStringLiteral("Grund   : zu lang"));
  EXPECT_EQ(prompts.boxes.size(), 2);
  EXPECT_TRUE(prompts.boxes[0].startsWith(QStringLiteral("info|Infos senden|Vielen Dank")));
}

}  // namespace
}  // namespace korvian

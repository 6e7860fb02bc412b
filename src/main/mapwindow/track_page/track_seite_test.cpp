/*
 * Drives the track page through its list widgets, click methods and numbered commands. Outcomes
 * are read from the page's labels and lists, its track object, and what the fixture's window,
 * prompt, notice and tracking objects have recorded. Cases about stored tracks first import a GPX
 * file, then select a row in the day list; only that choice fills the track list, so a track row
 * is selected last. Dialog answers must be set before the command that opens the dialog.
 */
#include "main/mapwindow/track_page/track_seite.h"

#include "common/testing/screenshot.h"

#include "main/shell/gps_values/clock_shift.h"
#include "platform/machine/system_clock_setter.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/mapwindow/testing/track_seiten_umgebung.h"
#include "main/mapwindow/track_page/track_texte.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace korvian {
namespace {

using TrackSeiteTest = testing::TrackSeitenTest;

TEST_F(TrackSeiteTest, EveryGpxFileIsImportedAndListedByItsTitle) {
  const QStringList dateien = QDir(testing::sharedDataPath(QStringLiteral("gpx"))).entryList({QStringLiteral("*.gpx")}, QDir::Files, QDir::Name);
  if (dateien.isEmpty()) KORVIAN_MISSING_SHARED_DATA() << "GPX files in " << testing::sharedDataPath(QStringLiteral("gpx")).toStdString();
  // The imports add up in one store, so the day list at the end has to show the tables of all
  // files together.
  for (const QString& datei : dateien) importiere(gpx(datei.toLatin1().constData()));
  EXPECT_TRUE(seite->importSeite());
  // An import switches the page to its own database file below the program folder; the recorded
  // tracks stay in a different one.
  EXPECT_EQ(seite->TrackDaten().DBFile(), QDir(programm.path()).filePath(QStringLiteral("Log/Tracking/Track_Import.res")));
  // One notice of the store's text per file, also shown in the label.
  ASSERT_EQ(hinweise.texte.size(), dateien.size()) << hinweise.texte.join('\n').toStdString();
  EXPECT_EQ(seite->LabelTrackInfo->text(), hinweise.texte.last());
  for (const int kategorie : hinweise.kategorien) EXPECT_EQ(kategorie, 0);
  // Sorted by title; a table without a title is listed by its name.
  const QList<QStringList> tabelle = seite->TrackDaten().GiveDBTable(QStringLiteral("Titel"));
  const QStringList liste = tagesliste();
  // Row 0 of the table carries the number of data rows in its first cell, and the data starts at
  // row 1. List row i therefore belongs to `tabelle[i + 1]`.
  ASSERT_EQ(liste.size(), tabelle.value(0).value(0).toInt());
  for (int i = 0; i < liste.size(); ++i) {
    const QStringList& zeile = tabelle[i + 1];
    // A title of a single character counts as none, so such a row shows its table name from column
    // 0.
    EXPECT_EQ(liste[i], zeile[1].size() < 2 ? zeile[0] : zeile[1]) << i;
  }
  // The own page lists the own store, which is empty.
  seite->LabelSelTrack_Click();
  EXPECT_FALSE(seite->importSeite());
  EXPECT_NE(seite->TrackDaten().DBFile(), QDir(programm.path()).filePath(QStringLiteral("Log/Tracking/Track_Import.res")));
  EXPECT_TRUE(tagesliste().isEmpty());
  seite->LabelSelImport_Click();
  // Going back refills the list from the store: same entries, same order, without another import.
  EXPECT_EQ(tagesliste(), liste);
}

TEST_F(TrackSeiteTest, ADayClickLoadsItsTracksAndCentresTheMapOnThem) {
  const QString datei = gpx("tpo-sample1.gpx");
  if (!QFile::exists(datei)) KORVIAN_MISSING_SHARED_DATA() << datei.toStdString();
  importiere(datei);
  ASSERT_EQ(seite->LTrackList->count(), 1);
  // Selecting the row is enough to run the day handling; no click method has to be called.
  seite->LTrackList->setCurrentRow(0);
  EXPECT_EQ(fenster.angehalten, 1);
  EXPECT_EQ(fenster.gezeichnet, 1);
  const TrackPoint& daten = seite->TrackDaten();
  // Number 0 stands for the whole day, so the 1558 points are those of all its tracks.
  EXPECT_EQ(daten.Count(), 1558);
  EXPECT_EQ(seite->auswahl().TrackNummer, 0);
  // The map centre is the middle of the bounding box of the loaded points. The tolerance of 1e-5
  // degrees is about one metre of latitude.
  EXPECT_NEAR(fenster.mitteLon, (daten.KLeftLon() + daten.KRightLon()) / 2.0, 1e-5);
  EXPECT_NEAR(fenster.mitteLat, (daten.KTopLat() + daten.KBotLat()) / 2.0, 1e-5);
  EXPECT_GT(fenster.zoom, 0);
  EXPECT_LE(fenster.zoom, 20);
  // Rows count from 0 and track numbers from 1: row 30 is track 31, and row 4 below is track 5.
  ASSERT_EQ(seite->LTrackNr->count(), 31);
  EXPECT_TRUE(seite->LTrackNr->item(0)->text().startsWith(QStringLiteral("1 - "))) << seite->LTrackNr->item(0)->text().toStdString();
  EXPECT_TRUE(seite->LTrackNr->item(30)->text().startsWith(QStringLiteral("31 - ")));
  testing::saveScreenshot(seite->grab(), QStringLiteral("trackseite"));

  // A track click loads that track alone; its number tags the title and remark.
  seite->LTrackNr->setCurrentRow(4);
  EXPECT_EQ(seite->auswahl().TrackNummer, 5);
  // `daten` refers to the page's own object, so it shows the newly loaded track without being
  // fetched again. A part of the day must have fewer points than the 1558 of the whole.
  EXPECT_GT(daten.Count(), 0);
  EXPECT_LT(daten.Count(), 1558);
  for (const TrackPointRecord& p : daten.NewEnum()) EXPECT_EQ(p->TrackNr(), 5);

  // The arrows move in the track list after a track click, in the day list after a day click.
  seite->CButton_Click(15);
  EXPECT_EQ(seite->LTrackNr->currentRow(), 5);
  EXPECT_EQ(seite->auswahl().TrackNummer, 6);
  seite->CButton_Click(14);
  seite->CButton_Click(14);
  EXPECT_EQ(seite->auswahl().TrackNummer, 4);

  // Command 3 takes the first loaded point as destination.
  seite->CButton_Click(3);
  EXPECT_TRUE(fenster.zielText.startsWith(QStringLiteral("Track: 4 - "))) << fenster.zielText.toStdString();
  // Items count from 1. The coordinates are compared exactly because they must arrive as loaded,
  // without rounding.
  EXPECT_EQ(fenster.zielLon, daten.Item(1)->X());
  EXPECT_EQ(fenster.zielLat, daten.Item(1)->Y());
}

TEST_F(TrackSeiteTest, ExportWritesTheChosenTrackOnce) {
  const QString datei = gpx("tpo-sample1.gpx");
  if (!QFile::exists(datei)) KORVIAN_MISSING_SHARED_DATA() << datei.toStdString();
  importiere(datei);
  seite->LTrackList->setCurrentRow(0);
  seite->LTrackNr->setCurrentRow(2);
  // Drops the notice of the import, so that the count below covers the export alone.
  hinweise.texte.clear();
  const QString ziel = QDir(programm.path()).filePath(QStringLiteral("export.gpx"));
  prompts.fileAnswer = ziel;
  seite->CButton_Click(18);
  EXPECT_EQ(prompts.boxes.last(), QStringLiteral("save||GPX-File (*.gpx)|*.gpx|"));
  QFile f(ziel);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray inhalt = f.readAll();
  EXPECT_EQ(inhalt.count("<trk>"), 1);
  // One `<trkpt>` for each loaded point: the export covers the chosen track, not the whole day.
  EXPECT_EQ(inhalt.count("<trkpt"), seite->TrackDaten().Count());
  ASSERT_EQ(hinweise.texte.size(), 1);
  EXPECT_EQ(seite->LabelTrackInfo->text(), hinweise.texte.front());
  EXPECT_TRUE(seite->TrackDaten().LastError().isEmpty());

  // A cancelled dialog changes nothing.
  prompts.fileAnswer.reset();
  // Without an answer the dialog counts as cancelled, so no second notice may appear.
  seite->CButton_Click(18);
  EXPECT_EQ(hinweise.texte.size(), 1);
}

TEST_F(TrackSeiteTest, AnImportWithAnUnusableTimeZoneIsRefused) {
  // A fraction, a text that is no number, and a whole number just above the upper limit of 14.
  for (const char* zone : {"1,5", "x", "15"}) {
    seite->WertZeitZone->setText(QLatin1String(zone));
    importiere(gpx("tracks.gpx"));
    // No recorded box means that the zone is checked before the file dialog opens.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << zone;
    EXPECT_TRUE(seite->LabelTrackInfo->text().contains(QStringLiteral("time zone"))) << zone;
    EXPECT_FALSE(seite->importSeite());
    EXPECT_FALSE(QFile::exists(QDir(programm.path()).filePath(QStringLiteral("Log/Tracking/Track_Import.res"))));
  }
  // A negative whole hour is accepted, so this time the dialog does open; it is then cancelled.
  seite->WertZeitZone->setText(QStringLiteral("-3"));
  prompts.fileAnswer.reset();
  seite->CButton_Click(19);
  EXPECT_EQ(prompts.boxes, QStringList{QStringLiteral("open|GPX-File (*.gpx,*.xml)|*.gpx;*.xml|")});
  EXPECT_EQ(seite->TrackDaten().ZeitZone(), 0);  // cancelled: untouched
}

TEST_F(TrackSeiteTest, TheTimeZoneBoxShowsTheProgramsWholeTimeZoneHours) {
  EXPECT_EQ(seite->WertZeitZone->text(), QStringLiteral("1"));  // without the GPS evaluation
  UnavailableClockSetter setter;
  ClockShift zeit(uhr, setter);
  NmeaAuswertung auswertung(zeit);
  werte.auswertung = &auswertung;
  // Halves go to the even neighbour: 5.5 becomes 6, but 2.5 becomes 2.
  for (const auto& [stunden, text] : {std::pair{2.0, "2"}, {-5.0, "-5"}, {5.5, "6"}, {2.5, "2"}}) {
    auswertung.einstellungen.zeitzoneStunden = stunden;
    // The box takes over a changed setting when the captions are written again.
    seite->beschrifte();
    EXPECT_EQ(seite->WertZeitZone->text(), QLatin1String(text)) << stunden;
    // Whatever the box shows must also be accepted by the check that an import applies to it.
    EXPECT_TRUE(ZeitZoneAusText(seite->WertZeitZone->text()).has_value());
  }
  // `auswertung` is a local object while `werte` belongs to the fixture, so the pointer is taken
  // back before the object goes.
  werte.auswertung = nullptr;
}

TEST_F(TrackSeiteTest, ATitleAndRemarkWithApostrophesAreStoredAsTyped) {
  const QString datei = gpx("tracks.gpx");
  if (!QFile::exists(datei)) KORVIAN_MISSING_SHARED_DATA() << datei.toStdString();
  importiere(datei);
  ASSERT_EQ(seite->LTrackList->count(), 1);
  seite->LTrackList->setCurrentRow(0);
  seite->LabelTTitel->setText(QStringLiteral("Peter's Runde"));
  seite->LabelTInfo->setPlainText(QStringLiteral("it's raining"));
  seite->CButton_Click(26);
  EXPECT_FALSE(seite->LabelTrackInfo->text().contains(QStringLiteral("3075"))) << seite->LabelTrackInfo->text().toStdString();
  ASSERT_EQ(seite->LTrackList->count(), 1);
  EXPECT_EQ(seite->LTrackList->item(0)->text(), QStringLiteral("Peter's Runde"));
  // Row 1 is the first data row, and column 2 holds the remark.
  EXPECT_EQ(seite->TrackDaten().GiveDBTable().value(1).value(2), QStringLiteral("it's raining"));

  // Selected again so that the second save has a chosen day, whatever the first one left selected
  // in the list.
  seite->LTrackList->setCurrentRow(0);
  seite->LabelTTitel->setText(QStringLiteral("Abendrunde"));
  seite->LabelTInfo->setPlainText(QStringLiteral("mit Regen"));
  seite->CButton_Click(26);
  ASSERT_EQ(seite->LTrackList->count(), 1);
  EXPECT_EQ(seite->LTrackList->item(0)->text(), QStringLiteral("Abendrunde"));
  EXPECT_EQ(seite->TrackDaten().GiveDBTable().value(1).value(2), QStringLiteral("mit Regen"));

  // Delete: the day goes, the list is refilled.
  seite->LTrackList->setCurrentRow(0);
  seite->CButton_Click(27);
  EXPECT_EQ(seite->LTrackList->count(), 0);
}

TEST_F(TrackSeiteTest, WayPointsLoadedTwiceGiveOneEntryEach) {
  const QString datei = gpx("umsonstdraussen.gpx");
  if (!QFile::exists(datei)) KORVIAN_MISSING_SHARED_DATA() << datei.toStdString();
  importiere(datei);
  ASSERT_EQ(seite->LTrackList->count(), 1);
  seite->LTrackList->setCurrentRow(0);
  EXPECT_EQ(seite->wegpunkte(), 1);  // the store keeps a flag
  EXPECT_EQ(seite->windowTitle(), QStringLiteral("Load 78 WayPoints as POI for 90sec..."));
  // The window title shows that choosing the day has already started a load. This further one must
  // find the existing entries again and renew their times instead of adding 75 more.
  seite->LoadWPasPOI();
  // Three of the 78 repeat a name and position.
  const MeldungsListe& liste = wegpunkte.liste;
  ASSERT_EQ(liste.MeldungsAnzahl(), 75);
  // Only appended entries are reported to the table, so the repeated load does not raise this
  // number.
  EXPECT_EQ(wegpunkte.neu, 75);
  const Meldung& m = liste[1];
  EXPECT_EQ(m.EventCode, -2);
  EXPECT_EQ(m.Road, QStringLiteral("WayPoint"));
  EXPECT_EQ(m.Icon, QStringLiteral("WayPoints"));
  // These values come from the defaults used when the settings file has no entry: radius 2000000 /
  // 1000 = 2000, time 60, angle 120.
  EXPECT_EQ(m.Location, 2000);
  EXPECT_EQ(m.Duration, 60);
  EXPECT_EQ(m.UpdateClass, 120);
  EXPECT_EQ(m.GroupSequence, 7);
  EXPECT_TRUE(m.Title.startsWith(QStringLiteral("WayPoint - ") + m.Text)) << m.Title.toStdString();
  // The page is not shown: they last a minute and a half.
  EXPECT_EQ(m.Received, uhr.now());
  EXPECT_EQ(m.EndTime, uhr.now().addSecs(90));
}

TEST_F(TrackSeiteTest, InfoLabelCases) {
  TrackInfoWerte w;
  w.start = QDateTime(QDate(2011, 5, 2), QTime(8, 30));
  w.ende = QDateTime(QDate(2011, 5, 2), QTime(9, 0));
  w.fahrMinuten = 30;
  // Half a minute is cut off, giving 4 min, while the distance is rounded to two decimals, giving
  // 12.35.
  w.standMinuten = 4.5;
  w.distanzKm = 12.345;
  seite->zeigeTrackInfo(w);
  EXPECT_EQ(seite->LabelTrackInfo->text(),
            QStringLiteral("Start 08:30 - end 09:00\r\nDriving time 30 min - standing time 4 min\r\nDistance 12.35 km"));
  w.fahrMinuten = 90;
  w.standMinuten = 1500;
  // The flag replaces the distance by the limit text, although `distanzKm` still holds a value.
  w.grenzeErreicht = true;
  seite->zeigeTrackInfo(w);
  EXPECT_EQ(seite->LabelTrackInfo->text(), QStringLiteral("Start 08:30 - end 09:00\r\nDriving time 1.5 h - standing time ?? "
                                                          "min\r\nDistance over limit of 25000 points"));
}

TEST_F(TrackSeiteTest, TheInfoLabelSwitchesRecordingOnOnce) {
  seite->LabelTrackInfo_Click();
  EXPECT_EQ(tracking.gedrueckt, 1);
  EXPECT_EQ(seite->LabelTrackInfo->text(), QStringLiteral("Tracking turn ON"));
  // Emptied so that a text written by the second click would be noticed.
  seite->LabelTrackInfo->clear();
  // Tracking is on since the first click, so this one neither presses the menu item again nor
  // writes to the label.
  seite->LabelTrackInfo_Click();
  EXPECT_EQ(tracking.gedrueckt, 1);
  EXPECT_TRUE(seite->LabelTrackInfo->text().isEmpty());
}

TEST_F(TrackSeiteTest, TheWholeDayBoxIsStored) {
  // One click has to reach both the stored setting and the page's own selection.
  seite->CTrackAll->click();
  EXPECT_TRUE(werte.settings.EinstCheck[157]);
  EXPECT_TRUE(seite->auswahl().CTrackAll);
  seite->CTrackAll->click();
  EXPECT_FALSE(werte.settings.EinstCheck[157]);
}

}  // namespace
}  // namespace korvian

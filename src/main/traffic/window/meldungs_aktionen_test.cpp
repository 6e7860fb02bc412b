/*
 * Tests the entry actions against fake neighbours that record each call, so a test can check which
 * window was asked and with what values. The fixture offers a temporary installation, a real tree
 * widget and a clock set by hand. `eintrag` adds the nodes for an entry that must already be in
 * the list, and the tests then pass those nodes to the click methods. The last test checks the
 * RC-Win target file directly.
 */
#include "main/traffic/window/meldungs_aktionen.h"

#include "common/testing/widget_application.h"
#include "main/traffic/window/pic_list.h"
#include "main/traffic/window/rcwin_ziel.h"
#include "main/traffic/window/schluessel_baum.h"
#include "main/traffic/window/testing/fake_nachbarn.h"
#include "main/traffic/window/testing/tmc_fenster_test_setup.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTreeWidget>

namespace korvian {
namespace {

class MeldungsAktionenTest : public ::testing::Test {
 protected:
  MeldungsAktionenTest() {
    // Paths on drive C: are mapped into the test's own folder, where the RC-Win tests create and
    // look for files.
    n.prefix.laufwerk = inst.file(QStringLiteral("drive_c"));
  }

  // A root for entry `index` with one line node carrying `zeilenTag`.
  QTreeWidgetItem* eintrag(int index, const QString& zeilenTag = {}) {
    // The root gets key "R1" and its line "R1_1" for entry 1. Only the tags matter to the actions:
    // the entry number on the root and `zeilenTag` on the line.
    const QString key = QStringLiteral("R%1").arg(index);
    QTreeWidgetItem* wurzel = baum.hinzufuegen(key);
    wurzel->setText(0, inst.meldungen[index].Title);
    SchluesselBaum::setTag(*wurzel, QString::number(index));
    QTreeWidgetItem* zeile = baum.hinzufuegen(key + QStringLiteral("_1"), key);
    zeile->setText(0, QStringLiteral("Zeile"));
    SchluesselBaum::setTag(*zeile, zeilenTag);
    return wurzel;
  }
  QString rcWinOrdner() const { return inst.file(QStringLiteral("drive_c/Programme/Kraemer Automotive/RC-Win")); }

  // Members are built in the order of declaration. The application must exist before the tree
  // widget, and `aktionen` comes last because it takes the list, the fakes and the clock.
  QApplication& app_ = testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  testing::FakeNachbarn n;
  QTreeWidget tree;
  PicList bilder;
  SchluesselBaum baum{tree, bilder};
  ManualClock uhr{QDateTime(QDate(2026, 5, 4), QTime(10, 0))};
  MeldungsAktionen aktionen{inst.meldungen, n.alle(), uhr};
};

TEST_F(MeldungsAktionenTest, KarteShowsTheTitleWithLineBreaksOrOpensTheMapView) {
  // The "µ" in the title stands for a line break and must reach the map as CR LF.
  inst.verkehr(QStringLiteral("A7 StauµRichtung Kassel"));
  QTreeWidgetItem* wurzel = eintrag(1);
  // A click on the line must find the entry through its root.
  aktionen.BShowKarte_Click(wurzel->child(0));
  ASSERT_EQ(n.karte.gezeigt.size(), 1u);
  EXPECT_EQ(n.karte.gezeigt[0].text, QStringLiteral("A7 Stau\r\nRichtung Kassel"));
  EXPECT_DOUBLE_EQ(n.karte.gezeigt[0].x, 11.575);
  EXPECT_DOUBLE_EQ(n.karte.gezeigt[0].y, 48.137);
  EXPECT_TRUE(n.karte.gezeigt[0].setKoord);
  EXPECT_EQ(n.menue.haken, std::vector<bool>{false});
  EXPECT_TRUE(n.menue.karte.empty());

  // No selection means entry 0, so the map view 2 opens instead.
  aktionen.BShowKarte_Click(nullptr);
  EXPECT_EQ(n.menue.karte, std::vector<int>{2});
  // The same fallback applies when there is an entry but the map refuses to show it.
  n.karte.gelingt = false;
  aktionen.BShowKarte_Click(wurzel);
  EXPECT_EQ(n.menue.karte, (std::vector<int>{2, 2}));
}

TEST_F(MeldungsAktionenTest, DoubleClicksOnRootsIdLinesAndOtherLines) {
  inst.verkehr(QStringLiteral("A7 Stau"));
  inst.poi(QStringLiteral("Museum"), 1, 1).POIId = 12;
  QTreeWidgetItem* stau = eintrag(1, QStringLiteral("ID"));
  QTreeWidgetItem* museum = eintrag(2, QStringLiteral("ID"));
  // A double click on the root does nothing, even though its entry has a guide number.
  aktionen.TMCAnzeige_DblClick(museum);
  EXPECT_TRUE(n.karte.gezeigt.empty());
  EXPECT_TRUE(n.warnung.infos.empty());
  aktionen.TMCAnzeige_DblClick(museum->child(0));
  EXPECT_EQ(n.warnung.infos, std::vector<QString>{"Museum"});
  aktionen.TMCAnzeige_DblClick(stau->child(0));  // "ID" without a POI-guide id
  ASSERT_EQ(n.karte.gezeigt.size(), 1u);
  EXPECT_EQ(n.karte.gezeigt[0].text, QStringLiteral("A7 Stau"));
}

TEST_F(MeldungsAktionenTest, LinkedNavigatorsGetTheirCommands) {
  inst.verkehr(QStringLiteral("A7 Stau - Kassel"));
  QTreeWidgetItem* wurzel = eintrag(1);
  n.navi.verbindung = 1;
  // Type 4 gets two commands, the destination (12) and then the start of navigation (3), both with
  // latitude before longitude.
  n.navi.typ = 4;
  aktionen.BNaviZiel_Click(wurzel);
  EXPECT_EQ(n.navi.befehle, (std::vector<std::tuple<int, double, double>>{{12, 48.137, 11.575}, {3, 48.137, 11.575}}));
  EXPECT_EQ(n.navi.fuehrung, std::vector<int>{0});
  // The cut falls at the dash itself, so the space before it remains.
  EXPECT_EQ(n.navi.zieltexte, std::vector<QString>{"A7 Stau "});
  // Type 9 gets one text command instead. Its decimal points keep the comma free as separator
  // between the coordinates.
  n.navi.typ = 9;
  aktionen.BNaviZiel_Click(wurzel);
  ASSERT_EQ(n.navi.gesendet.size(), 1u);
  EXPECT_EQ(n.navi.gesendet[0], (std::pair<int, QString>{2, "$destination=48.137,11.575;navigate"}));
  EXPECT_TRUE(n.karte.navi.empty());
}

TEST_F(MeldungsAktionenTest, TheDestinationTextIsCutAtTheFirstDash) {
  struct Fall {
    const char* name;
    bool poi;
    int verbindung;
    const char* titel;
    const char* zieltext;
  };
  // A linked navigator gets the cut title for a POI as well, while without a link the POI keeps
  // its whole title. A dash in first place leaves an empty text.
  const Fall faelle[] = {
      {"POI with a link", true, 1, "Museum - Eingang Nord", "Museum "},
      {"POI without a link", true, 0, "Museum - Eingang Nord", "Museum - Eingang Nord"},
      {"message starting with -", false, 0, "-A7 Stau", ""},
      {"message without -", false, 0, "A7 Stau bei Kassel", "A7 Stau bei Kassel"},
      {"message with a link and no -", false, 1, "A7 Stau", "A7 Stau"},
  };
  for (const Fall& fall : faelle) {
    testing::FakeNachbarn f;
    f.navi.verbindung = fall.verbindung;
    MeldungsListe meldungen;
    Meldung& m = meldungen[meldungen.eintragAnhaengen()];
    // The code -1 makes the entry a POI and 5 makes it a traffic message, which decides the cut
    // when the map plans the route.
    m.EventCode = fall.poi ? -1 : 5;
    m.Title = QString::fromUtf8(fall.titel);
    // A bare item without a tree is enough, as a node without a parent is its own root and only
    // its tag is read.
    QTreeWidgetItem wurzel;
    SchluesselBaum::setTag(wurzel, QStringLiteral("1"));
    MeldungsAktionen a(meldungen, f.alle());
    a.BNaviZiel_Click(&wurzel);
    ASSERT_EQ(f.navi.zieltexte.size(), 1u) << fall.name;
    EXPECT_EQ(f.navi.zieltexte[0], QString::fromUtf8(fall.zieltext)) << fall.name;
    // Only without a link does the request get as far as the map, which receives the uncut title.
    if (fall.verbindung == 0) {
      ASSERT_EQ(f.karte.navi.size(), 1u) << fall.name << ": the route is requested";
      EXPECT_EQ(f.karte.navi[0].text, m.Title) << fall.name;
      EXPECT_TRUE(f.karte.navi[0].autoStart);
      EXPECT_EQ(f.navi.fuehrung, std::vector<int>{5});
      EXPECT_EQ(f.navi.zielFuerKarte, 1);
    }
  }
}

TEST_F(MeldungsAktionenTest, RcWinGetsAThreeLineTargetFileAndIsStartedWithoutAShell) {
  inst.verkehr(QStringLiteral("A7 Stau\r\nzwischen Kassel und Göttingen")).Lat1 = 51.25;
  QTreeWidgetItem* wurzel = eintrag(1);
  // A window handle other than 0 means that RC-Win is running; the same 99 must later be brought
  // to the front.
  n.fenster.rcWin = 99;
  // Moves the tick count to 4242, the value expected with the remembered window.
  uhr.advanceMs(4242);
  QDir().mkpath(rcWinOrdner());
  // An empty file will do, because the default place is only checked for being a file.
  QFile programm(rcWinOrdner() + QStringLiteral("/RC-Win.exe"));
  ASSERT_TRUE(programm.open(QIODevice::WriteOnly));
  programm.close();

  aktionen.BNaviZiel_Click(wurzel);
  QFile ziel(rcWinOrdner() + QStringLiteral("/target.3na"));
  ASSERT_TRUE(ziel.open(QIODevice::ReadOnly));
  const QByteArray inhalt = ziel.readAll();
  // The line break in the title becomes one space, as a further line would break the three-line
  // format. "ö" is written as the single byte F6, and longitude comes before latitude.
  EXPECT_EQ(inhalt, QByteArray("Name:A7 Stau zwischen Kassel und G\xF6ttingen\r\nLaenge:11.575\r\nBreite:51.25\r\n"));
  EXPECT_EQ(inhalt.count("\r\n"), 3);
  ASSERT_EQ(n.prefix.gestartet.size(), 1u);
  EXPECT_EQ(n.prefix.gestartet[0].first, rcWinOrdner() + QStringLiteral("/RC-Win.exe"));
  EXPECT_TRUE(n.prefix.gestartet[0].second.isEmpty());
  EXPECT_EQ(n.fenster.gesucht, std::vector<QString>{"*RC-Win*"});
  // 77 is the window the fake reports as foreground, remembered before RC-Win takes its place.
  EXPECT_EQ(n.rueckkehr.gesetzt, (std::vector<std::pair<qint64, WindowHandle>>{{4242, 77}}));
  EXPECT_EQ(n.fenster.vordergrundFenster, 99u);
  EXPECT_EQ(n.fenster.vordergrund, std::vector<int>{0});
  EXPECT_TRUE(n.karte.navi.empty());
}

TEST_F(MeldungsAktionenTest, RcWinTakesTheStoredPathOverTheDefault) {
  inst.verkehr(QStringLiteral("Ziel"));
  QTreeWidgetItem* wurzel = eintrag(1);
  n.fenster.rcWin = 5;
  // Only the folder is created, not the program: the stored path is used without checking that the
  // file exists.
  QDir().mkpath(inst.file(QStringLiteral("drive_c/RC")));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Programm"),
                            QStringLiteral("RCWinPfad"), QStringLiteral("C:\\RC\\RC-Win.exe"));
  aktionen.BNaviZiel_Click(wurzel);
  EXPECT_TRUE(QFile::exists(inst.file(QStringLiteral("drive_c/RC/target.3na"))));
  ASSERT_EQ(n.prefix.gestartet.size(), 1u);
}

TEST_F(MeldungsAktionenTest, WithoutAnRcWinFolderTheMapWindowPlansTheRoute) {
  inst.verkehr(QStringLiteral("A7 Stau - Kassel"));
  QTreeWidgetItem* wurzel = eintrag(1);
  // Finding the window is not enough; without a folder for the target file the request moves on to
  // the map.
  n.fenster.rcWin = 99;  // RC-Win runs, but there is no stored path and no default program
  aktionen.BNaviZiel_Click(wurzel);
  EXPECT_TRUE(n.prefix.gestartet.empty());
  ASSERT_EQ(n.karte.navi.size(), 1u);
  EXPECT_EQ(n.karte.navi[0].text, QStringLiteral("A7 Stau - Kassel"));
  EXPECT_EQ(n.navi.zieltexte, std::vector<QString>{"A7 Stau "});
}

TEST(RcWinZielTest, AMissingFolderWritesNothing) {
  EXPECT_FALSE(RcWinZielSchreiben(QStringLiteral("/nonexistent/rcwin"), QStringLiteral("x"), 1, 2));
  // The arguments are latitude, then longitude, but the file lists longitude first. A single LF or
  // CR each turns into one space.
  EXPECT_EQ(RcWinZielInhalt(QStringLiteral("A\nB\rC"), -1.5, 0.25),
            QByteArray("Name:A B C\r\nLaenge:0.25\r\nBreite:-1.5\r\n"));
}

}  // namespace
}  // namespace korvian

/*
 * Runs the group list against a real tree widget, a fake group table and a settings file in a test
 * installation. Clicks are imitated by calling knotenGeklickt and then Click or DblClick, in the
 * order the list needs. Results are read from four places: the nodes, the table rows, the chosen
 * index in the fake and the "Active" entries in the file.
 */
#include "main/traffic/window/poi_gruppen_liste.h"

#include "common/files/ini_file.h"
#include "common/testing/widget_application.h"
#include "main/traffic/window/pic_list.h"
#include "main/traffic/window/testing/fake_nachbarn.h"
#include "main/traffic/window/testing/tmc_fenster_test_setup.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

namespace korvian {
namespace {

// The members are initialised in the order they are declared and depend on it: the application
// before the tree widget, the installation before the file path, and the tree, pictures and key
// map before the list that refers to them.
class PoiGruppenListeTest : public ::testing::Test {
 protected:
  PoiGruppenListeTest() {
    g.zeile(QStringLiteral("Blitzer"), QStringLiteral("1"), QStringLiteral("DANGER"), QStringLiteral("x.bmp"), QStringLiteral("1"));
    g.zeile(QStringLiteral("Tankstellen!"), QStringLiteral("0"), QStringLiteral("Fuel"), QString(), QStringLiteral("2"));
    g.zeile(QStringLiteral("Traffic"), QStringLiteral("1"), QStringLiteral("Traffic"), QString(), QStringLiteral("0"));
    // Has no display name, so it must not get a node: four rows give three nodes.
    g.zeile(QString(), QString(), QString());
    farben.baum = 0xFFFFFF;
    farben.schrift = 0;
  }

  QString aktivImIni(const QString& gruppe) const {
    // The default "-" tells an entry that was not written from a written "0" or "1".
    return SystemAPI::INILesen(ini, gruppe, QStringLiteral("Active"), QStringLiteral("-"));
  }
  void klick(int n) {
    liste.knotenGeklickt(QStringLiteral("P%1").arg(n));
    liste.Click(0, farben);
  }
  void doppelklick(int n) {
    // A double-click arrives after the click of its first press.
    klick(n);
    liste.knotenGeklickt(QStringLiteral("P%1").arg(n));
    liste.DblClick(0, farben);
  }

  QApplication& app_ = testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  testing::FakePoiGruppen g;
  QTreeWidget tree;
  PicList bilder;
  SchluesselBaum baum{tree, bilder};
  QString ini = inst.file(QStringLiteral("POI_Settings.ini"));
  PoiGruppenListe liste{baum, g, ini};
  PoiGruppenListe::Farben farben;
};

TEST_F(PoiGruppenListeTest, NamesArePaddedToTenAndRowsFilteredByCategory) {
  liste.POI_aktualisieren(0, farben);
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  EXPECT_EQ(baum.knoten(QStringLiteral("P1"))->text(0), QStringLiteral("Blitzer   "));
  EXPECT_EQ(baum.knoten(QStringLiteral("P2"))->text(0), QStringLiteral("Tankstellen!"));
  // The third node stands for table row 2, as tags count from 0 and node numbers from 1.
  EXPECT_EQ(SchluesselBaum::tag(*baum.knoten(QStringLiteral("P3"))), QStringLiteral("2"));
  EXPECT_EQ(liste.TrafficZeile, 2);
  // Inactive: grey with blue text and the crossed-out picture.
  const QTreeWidgetItem* inaktiv = baum.knoten(QStringLiteral("P2"));
  EXPECT_EQ(inaktiv->background(0).color(), QColor(175, 175, 175));
  EXPECT_EQ(inaktiv->foreground(0).color(), QColor(0, 0, 255));
  // This row names no picture, so the bare cross is used rather than "notFuel".
  EXPECT_EQ(SchluesselBaum::bildSchluessel(*inaktiv), QStringLiteral("not"));
  EXPECT_EQ(SchluesselBaum::bildSchluessel(*baum.knoten(QStringLiteral("P1"))), QStringLiteral("DANGER"));

  // Reset by hand, because a rebuild sets this field just when it meets the Traffic row.
  liste.TrafficZeile = -1;
  // Row 1 alone has category 2. It moves from node P2 to P1 but keeps the tag "1", and P2 and P3
  // are removed.
  liste.POI_aktualisieren(2, farben);
  ASSERT_EQ(tree.topLevelItemCount(), 1) << "rows of other categories and their nodes go";
  EXPECT_EQ(baum.knoten(QStringLiteral("P1"))->text(0), QStringLiteral("Tankstellen!"));
  EXPECT_EQ(SchluesselBaum::tag(*baum.knoten(QStringLiteral("P1"))), QStringLiteral("1"));
  EXPECT_EQ(liste.TrafficZeile, -1) << "Traffic is not in category 2";
}

TEST_F(PoiGruppenListeTest, ClicksAndDoubleClicksWriteActive) {
  liste.POI_aktualisieren(0, farben);
  // The steps share one table and one file, so each expectation builds on the steps before it and
  // their order matters.
  struct Schritt {
    const char* name;
    std::function<void()> aktion;
    QString blitzer;   // POIGruppen "Active" of row 0
    QString iniBlitzer;
    QString iniTank;
    int einzel;
  };
  const Schritt schritte[] = {
      {"click on an active row switches it off", [&] { klick(1); }, "0", "0", "-", -1},
      {"click on an inactive row switches it on", [&] { klick(1); }, "1", "1", "-", -1},
      {"double-click on an active row: off, then chosen with Active 1 in the file",
       [&] { doppelklick(1); }, "0", "1", "-", 0},
      {"a click while a row is chosen only releases the choice", [&] { klick(3); }, "0", "1", "-", -1},
      {"double-click on an inactive row: on, then chosen", [&] { doppelklick(2); }, "0", "1", "1", 1},
      {"a double-click while chosen releases", [&] {
         // Calls DblClick without klick, whose Click would release the choice first; DblClick
         // would then find none and choose the row again.
         liste.knotenGeklickt(QStringLiteral("P2"));
         liste.DblClick(0, farben);
       }, "0", "1", "1", -1},
  };
  for (const Schritt& s : schritte) {
    s.aktion();
    EXPECT_EQ(g.zeilen[0][kGruppeAktiv], s.blitzer) << s.name;
    EXPECT_EQ(aktivImIni(QStringLiteral("DANGER")), s.iniBlitzer) << s.name;
    EXPECT_EQ(aktivImIni(QStringLiteral("Fuel")), s.iniTank) << s.name;
    EXPECT_EQ(g.einzel, s.einzel) << s.name;
  }
  EXPECT_EQ(liste.POIZeile, -1);
  // The steps make five such calls: one when row 0 is switched on, one when it is chosen, two for
  // the inactive row that is switched on and then chosen, and one for the release by double-click.
  EXPECT_GE(g.bereichGeloescht, 3) << "switching on and choosing start a new query";
}

TEST_F(PoiGruppenListeTest, AChosenRowKeepsTheActiveLookAndOthersTheWindowColours) {
  farben.fensterHintergrund = QColor(10, 20, 30);
  farben.fensterSchrift = QColor(1, 2, 3);
  // Row 1 has "Active" 0 and row 0 has 1, so the colours below show that the choice outweighs the
  // field.
  g.einzel = 1;
  liste.POI_aktualisieren(0, farben);
  EXPECT_EQ(baum.knoten(QStringLiteral("P2"))->background(0).color(), QColor(255, 255, 255));
  EXPECT_EQ(baum.knoten(QStringLiteral("P1"))->background(0).color(), QColor(10, 20, 30));
  EXPECT_EQ(baum.knoten(QStringLiteral("P1"))->foreground(0).color(), QColor(1, 2, 3));
}

TEST_F(PoiGruppenListeTest, RowsThatLeftTheTableLoseTheirNodes) {
  liste.POI_aktualisieren(0, farben);
  // The remaining rows move up: Fuel becomes row 0 under P1, Traffic row 1 under P2, and P3 has no
  // row left.
  g.zeilen.erase(g.zeilen.begin());
  liste.POI_aktualisieren(0, farben);
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(baum.knoten(QStringLiteral("P3")), nullptr);
  // No node has this key, so POIZeile becomes -1 and Click returns before it writes anything.
  liste.knotenGeklickt(QStringLiteral("P9"));
  liste.Click(0, farben);  // nothing remembered: nothing happens
  EXPECT_EQ(aktivImIni(QStringLiteral("Fuel")), QStringLiteral("-"));
}

}  // namespace
}  // namespace korvian

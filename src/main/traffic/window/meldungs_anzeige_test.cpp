/*
 * Drives whole fill passes of the message tree against real widgets, with fakes for the POI group
 * table and the warning window. Each test puts messages into the installation's table, sets the
 * situation in `lage` and the filter or group choice, runs `fuellen` and then reads the tree, the
 * filter list, the fake window or the returned caption. Several tests run more than one pass on
 * the same tree, which also checks that an earlier pass leaves nothing behind.
 */
#include "main/traffic/window/meldungs_anzeige.h"

#include "common/testing/widget_application.h"
#include "main/traffic/window/pic_list.h"
#include "main/traffic/window/testing/fake_nachbarn.h"
#include "main/traffic/window/testing/tmc_fenster_test_setup.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QSignalSpy>
#include <QTreeWidget>

namespace korvian {
namespace {

// Members are built in the order they are declared, and that order matters: the application must
// exist before the widgets, tree and pictures before `baum`, and `baum` before `anzeige`, which
// keeps references to it and to `filter`.
class MeldungsAnzeigeTest : public ::testing::Test {
 protected:
  // The rows are numbered by the order of these calls: 0 is Traffic (active), 1 Blitzer (active),
  // 2 Tankstelle (inactive). `TrafficZeile` and the group numbers given to `inst.poi` refer to
  // them. The blank first filter item is the "no filter" state that tests return to with index 0.
  MeldungsAnzeigeTest() {
    filter.setEditable(true);
    filter.addItem(QString());
    n.gruppen.zeile(QStringLiteral("Traffic"), QStringLiteral("1"), QStringLiteral("Traffic"));
    n.gruppen.zeile(QStringLiteral("Blitzer"), QStringLiteral("1"), QStringLiteral("DANGER"));
    n.gruppen.zeile(QStringLiteral("Tankstelle"), QStringLiteral("0"), QStringLiteral("Fuel"));
    anzeige.TrafficZeile = 0;
    // A fixed clock keeps the bold marking independent of the time the tests run.
    lage.rdsJetzt = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
  }

  QStringList wurzeln() const {
    QStringList texte;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) texte << tree.topLevelItem(i)->text(0);
    return texte;
  }
  QStringList filterListe() const {
    QStringList texte;
    for (int i = 0; i < filter.count(); ++i) texte << filter.itemText(i);
    return texte;
  }
  AnzeigeKopf fuellen() { return anzeige.TMC_Meldungen_anzeigen(lage); }

  QApplication& app_ = testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  testing::FakeNachbarn n;
  QTreeWidget tree;
  QComboBox filter;
  PicList bilder;
  SchluesselBaum baum{tree, bilder};
  MeldungsAnzeige anzeige{{&inst.meldungen, &inst.settings, &inst.templates, &n.gruppen, &n.warnung}, baum, filter};
  AnzeigeLage lage;
};

// The fake window is open, so the pass has to send it 255, the number for "nothing to show".
// `eingebettet` is false by default, which selects text 25 as the caption instead of the program
// name with "-POI".
TEST_F(MeldungsAnzeigeTest, AnEmptyTableShowsThePlaceholderAndClearsTheWarningWindow) {
  bilder.add(QStringLiteral("not"), QImage(24, 24, QImage::Format_RGB32));
  n.warnung.offen = true;
  const AnzeigeKopf kopf = fuellen();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  const QTreeWidgetItem* r1 = baum.knoten(QStringLiteral("R1"));
  ASSERT_NE(r1, nullptr);
  EXPECT_EQ(r1->text(0), inst.templates.texts().text(103, kMessageColumn));
  EXPECT_EQ(SchluesselBaum::tag(*r1), QStringLiteral("1"));
  EXPECT_EQ(SchluesselBaum::bildSchluessel(*r1), QStringLiteral("not"));
  EXPECT_EQ(n.warnung.angezeigt, (std::vector<int>{255}));
  EXPECT_EQ(kopf.caption, inst.templates.texts().text(25, kTextColumn));
}

TEST_F(MeldungsAnzeigeTest, TheTextFilterKeepsTitlesHoldingEveryWord) {
  inst.verkehr(QStringLiteral("A7 Stau zwischen Kassel und Göttingen"), QStringLiteral("A7"));
  inst.verkehr(QStringLiteral("A9 Staugefahr bei München"), QStringLiteral("A9"));
  inst.verkehr(QStringLiteral("A7 Unfall bei Fulda"), QStringLiteral("A7"));
  struct Fall {
    const char* filter;
    QStringList titel;
  };
  // The trailing blank in "Stau " belongs to the word, so "Staugefahr" no longer matches.
  // "Umleitung" occurs in no title, which leaves the placeholder as the only root although the
  // table has entries.
  const Fall faelle[] = {
      {"stau", {"A7 Stau zwischen Kassel und Göttingen", "A9 Staugefahr bei München"}},
      {"Stau A7", {"A7 Stau zwischen Kassel und Göttingen"}},
      {"Stau ", {"A7 Stau zwischen Kassel und Göttingen"}},
      {"Umleitung", {inst.templates.texts().text(103, kMessageColumn)}},
  };
  for (const Fall& fall : faelle) {
    filter.setEditText(QString::fromUtf8(fall.filter));
    // Each case starts from an empty tree, so no root of the case before can satisfy the check.
    anzeige.Liste_Clear();
    fuellen();
    EXPECT_EQ(wurzeln(), fall.titel) << fall.filter;
  }
}

TEST_F(MeldungsAnzeigeTest, RoadNamesJoinTheFilterListOnceAndNotWhileFiltering) {
  inst.verkehr(QStringLiteral("A7 Stau"), QStringLiteral("A7"));
  inst.verkehr(QStringLiteral("A9 Stau"), QStringLiteral("A9"));
  inst.verkehr(QStringLiteral("A7 Unfall"), QStringLiteral("A7"));
  inst.poi(QStringLiteral("Blitzer"), 1, 0.5).Road = QStringLiteral("POI-Strasse");
  // An active filter stops the collecting of road names, so the list still holds just its blank
  // item after this pass.
  filter.setEditText(QStringLiteral("Stau"));
  fuellen();
  EXPECT_EQ(filterListe(), QStringList{QString()});
  filter.setCurrentIndex(0);
  // Two passes over the same table: the second must not add "A7" and "A9" again. The POI's road
  // stays out because only traffic messages are collected.
  fuellen();
  fuellen();
  EXPECT_EQ(filterListe(), (QStringList{QString(), "A7", "A9"}));
  // Also messages that the group filter hides.
  n.gruppen.zeilen[0][kGruppeAktiv] = QStringLiteral("0");
  inst.verkehr(QStringLiteral("A3 Baustelle"), QStringLiteral("A3"));
  fuellen();
  EXPECT_EQ(filterListe(), (QStringList{QString(), "A7", "A9", "A3"}));
}

TEST_F(MeldungsAnzeigeTest, GroupsDecideWhatIsShown) {
  inst.verkehr(QStringLiteral("A7 Stau"));
  inst.poi(QStringLiteral("Blitzer nah"), 1, 0.5);
  inst.poi(QStringLiteral("Blitzer fern"), 1, 5);
  inst.poi(QStringLiteral("Tankstelle nah"), 2, 0.2);
  struct Fall {
    const char* name;
    const char* trafficAktiv;
    int gewaehlt;
    QStringList titel;
  };
  // With no group chosen, the distance rule drops the camera at 5 km and the inactive row 2 drops
  // the petrol station. Choosing a group lifts both: row 1 shows the far camera too, row 2 shows
  // although inactive, and Traffic shows with its flag at "0".
  const Fall faelle[] = {
      {"no group chosen", "1", -1, {"A7 Stau", "Blitzer nah"}},
      {"Traffic off", "0", -1, {"Blitzer nah"}},
      {"speed cameras chosen", "1", 1, {"Blitzer nah", "Blitzer fern"}},
      {"inactive group chosen", "1", 2, {"Tankstelle nah"}},
      {"Traffic chosen", "0", 0, {"A7 Stau"}},
  };
  // The tree is not cleared between cases, so going from two entries to one also checks the
  // removal of surplus roots.
  for (const Fall& fall : faelle) {
    n.gruppen.zeilen[0][kGruppeAktiv] = QString::fromLatin1(fall.trafficAktiv);
    n.gruppen.einzel = fall.gewaehlt;
    fuellen();
    QStringList titel;
    for (const QString& text : wurzeln()) titel << text;
    EXPECT_EQ(titel, fall.titel) << fall.name;
  }
}

// The distance of 2 is not below the warning distance of 0.5, so the time rule alone decides. At
// 100 km/h the way takes 2 * 3600 / 102, about 71 s, which is more than the 60 s allowed.
TEST_F(MeldungsAnzeigeTest, APoiWithinItsWarningTimeIsShown) {
  Meldung& m = inst.poi(QStringLiteral("Blitzer"), 1, 2, 0.5);
  m.Duration = 60;                 // 60 s warning time
  lage.geschwindigkeit = 128;      // 2 km at 130 km/h take 55 s
  fuellen();
  EXPECT_EQ(wurzeln(), QStringList{"Blitzer"});
  lage.geschwindigkeit = 100;
  fuellen();
  // The tree is not empty here: the placeholder has taken the place of the entry.
  EXPECT_NE(wurzeln(), QStringList{"Blitzer"});
}

TEST_F(MeldungsAnzeigeTest, ColourClassesAndBoldReachTheRoots) {
  Meldung& neu = inst.verkehr(QStringLiteral("A7 Staugefahr"));
  neu.FirstSeen = lage.rdsJetzt.addSecs(-60);
  inst.verkehr(QStringLiteral("A8 Gefahr")).FirstSeen = lage.rdsJetzt.addSecs(-600);
  inst.verkehr(QStringLiteral("A9 Stau")).SilentMerged = 1;
  fuellen();
  const QTreeWidgetItem* r1 = baum.knoten(QStringLiteral("R1"));
  const QTreeWidgetItem* r2 = baum.knoten(QStringLiteral("R2"));
  const QTreeWidgetItem* r3 = baum.knoten(QStringLiteral("R3"));
  // All three messages are shown, so table index and root number agree.
  EXPECT_EQ(inst.meldungen[1].Colour, testing::kFarbeStauWert);
  EXPECT_EQ(inst.meldungen[2].Colour, testing::kFarbeGefahrWert);
  EXPECT_EQ(inst.meldungen[3].Colour, testing::kFarbeAufgehobenWert);
  EXPECT_EQ(r2->foreground(0).color(), QColor(255, 0, 0));
  EXPECT_TRUE(r1->font(0).bold());
  EXPECT_FALSE(r2->font(0).bold());
  EXPECT_FALSE(r3->font(0).bold());
  // Lines: the title's lines, the head line and the spacer; the first three roots expanded.
  EXPECT_EQ(r1->childCount(), 2);
  EXPECT_EQ(r1->child(1)->text(0), QStringLiteral(" "));
  EXPECT_TRUE(r1->isExpanded());
}

TEST_F(MeldungsAnzeigeTest, ARefillFromAnUnchangedTableTouchesNoItem) {
  // The long title and the POI hint give this entry more lines than the others, so child nodes are
  // compared as well as roots.
  inst.verkehr(QStringLiteral("A7 Stau zwischen Kassel und Göttingen, Richtung Hannover, "
                              "zwischen Dreieck Drammetal und Göttingen-Nord 5 km"))
      .POIId = 3;
  inst.verkehr(QStringLiteral("A9 Baustelle"));
  inst.poi(QStringLiteral("Blitzer"), 1, 0.5);
  fuellen();
  // The spies are attached after the first pass and therefore count only what the second one does.
  QSignalSpy geaendert(tree.model(), &QAbstractItemModel::dataChanged);
  QSignalSpy eingefuegt(tree.model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy entfernt(tree.model(), &QAbstractItemModel::rowsRemoved);
  fuellen();
  EXPECT_EQ(geaendert.count(), 0);
  EXPECT_EQ(eingefuegt.count(), 0);
  EXPECT_EQ(entfernt.count(), 0);
  // A removed entry takes its root and lines with it.
  inst.meldungen.entfernen(3);
  fuellen();
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  // The key of the child line must go too; otherwise a later entry at position 3 would look up a
  // node that no longer exists.
  EXPECT_EQ(baum.knoten(QStringLiteral("R3_1")), nullptr);
}

// The first entry lacks a position: it is listed but not handed over. Entry 2 goes to the window,
// and as the traffic window is hidden, the pass ends before entry 3 is written.
TEST_F(MeldungsAnzeigeTest, TheFirstPositionedEntryGoesToTheWarningWindow) {
  inst.poi(QStringLiteral("Ohne Position"), 1, 0.1).Lat1 = 0;
  inst.poi(QStringLiteral("Blitzer"), 1, 0.3);
  inst.poi(QStringLiteral("Blitzer 2"), 1, 0.4);
  n.warnung.offen = true;
  lage.fensterSichtbar = false;
  fuellen();
  EXPECT_EQ(n.warnung.angezeigt, (std::vector<int>{2}));
  EXPECT_EQ(anzeige.WarnMeldung, 2);
  EXPECT_EQ(tree.topLevelItemCount(), 2) << "a hidden window stops after the handed-over entry";
}

// One age from each band: 120 s is green and shows the number of entries, 1500 s is yellow and
// shows 25 minutes, 7500 s is red and shows "02:05". Embedded, the program name replaces all of
// these.
TEST_F(MeldungsAnzeigeTest, TheCaptionFollowsTheAgeOfTheData) {
  inst.verkehr(QStringLiteral("A7 Stau"));
  inst.verkehr(QStringLiteral("A8 Stau"));
  lage.datenAlterSekunden = 120;
  AnzeigeKopf kopf = fuellen();
  EXPECT_EQ(kopf.iconKey, QStringLiteral("TMC_Gruen"));
  EXPECT_TRUE(kopf.caption.contains(QStringLiteral("2"))) << kopf.caption.toStdString();
  lage.datenAlterSekunden = 25 * 60;
  kopf = fuellen();
  EXPECT_EQ(kopf.iconKey, QStringLiteral("TMC_Gelb"));
  EXPECT_TRUE(kopf.caption.contains(QStringLiteral("25"))) << kopf.caption.toStdString();
  lage.datenAlterSekunden = 2 * 3600 + 5 * 60;
  kopf = fuellen();
  EXPECT_EQ(kopf.iconKey, QStringLiteral("TMC_Rot"));
  EXPECT_TRUE(kopf.caption.contains(QStringLiteral("02:05"))) << kopf.caption.toStdString();
  lage.eingebettet = true;
  lage.programmName = QStringLiteral("Korvian");
  EXPECT_EQ(fuellen().caption, QStringLiteral("Korvian"));
}

}  // namespace
}  // namespace korvian

/*
 * Runs the POI tree against a small definitions database that the fixture writes into a temporary
 * folder. The tests act as a user would, through check states, node clicks and menu indexes, and
 * read the outcome from tags, bold fonts, labels and a redraw counter. Stored flags are read back
 * by a second process, this same test binary started for one disabled test, so that the checks see
 * what reached the database file. The last test puts the filter on top of such a tree.
 */
#include "main/poi/map_pois/poi_baum.h"

#include "common/run/debug_log.h"
#include "common/testing/suite_time.h"
#include "common/testing/widget_application.h"
#include "main/poi/map_pois/poi_filter.h"
#include "main/poi/testing/poi_baum_daten.h"
#include "platform/dao/handles/dao.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <iostream>

namespace korvian {
namespace {

// Carries folder, table and POIID to the second process, joined by '|'. The reader splits at the
// same character, so none of the three may contain it.
const char kLeserDatei[] = "KORVIAN_POI_BAUM_LESER";

// The tree refers back to the fixture's notices, log and counters, so a tree may not outlive the
// test that built it.
class PoiBaumTest : public ::testing::Test, public testing::WidgetApplicationFirst {
 protected:
  // The members are already constructed when this body runs, so the folder exists; the data must
  // be in it before baum() builds a tree.
  PoiBaumTest() {
    testing::schreibePoiBaumDaten(ordner.path());
    log.setDebugModus(true);
  }

  // The lambdas read `zoom` and `neuGezeichnet` through the fixture, so a test can change the zoom
  // after the tree is built. The result of InitPOIList is dropped here; a test that needs it
  // builds its own PoiBaum.
  std::unique_ptr<PoiBaum> baum(const QString& sprache = QStringLiteral("german")) {
    PoiBaumDienste d{ordner.path(), sprache, hinweise, log, [this] { return zoom; }, [this] { ++neuGezeichnet; }};
    auto b = std::make_unique<PoiBaum>(std::move(d));
    b->InitPOIList();
    return b;
  }

  static bool fett(const QTreeWidgetItem* node) { return node->font(0).bold(); }

  // POIShow of a kind or category as a second process reads it.
  int poiShowAusAnderemProzess(const QString& tabelle, int id) {
    QProcess leser;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // For the café the value is the folder followed by "|POIValues|21001".
    env.insert(QString::fromLatin1(kLeserDatei), QStringLiteral("%1|%2|%3").arg(ordner.path(), tabelle).arg(id));
    leser.setProcessEnvironment(env);
    // The helper's DISABLED_ prefix keeps it out of an ordinary run. Both switches are needed: the
    // filter picks it, the second one lets it run at all.
    leser.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PoiBaumLeser.DISABLED_PoiShow"), QStringLiteral("--gtest_also_run_disabled_tests")});
    EXPECT_TRUE(leser.waitForFinished(testing::eventWaitMs()));
    const QString ausgabe = QString::fromUtf8(leser.readAllStandardOutput());
    // The child also prints the test framework's own lines, hence the search for the marker. Its 8
    // characters are skipped and one digit is read; without a marker the result is -1, which
    // equals neither stored state.
    const qsizetype stelle = ausgabe.indexOf(QLatin1String("POIShow="));
    return stelle < 0 ? -1 : ausgabe.mid(stelle + 8, 1).toInt();
  }

  // Declared before `log`, which is built from its path; in the reverse order of destruction the
  // folder is removed after the log is gone.
  QTemporaryDir ordner;
  testing::PoiBaumHinweise hinweise;
  DebugLog log{ordner.path()};
  int zoom = 14;
  int neuGezeichnet = 0;
};

// The helper of the second process: prints POIShow of the row named by the environment.
TEST(PoiBaumLeser, DISABLED_PoiShow) {
  const QStringList teile = qEnvironmentVariable(kLeserDatei).split(u'|');
  ASSERT_EQ(teile.size(), 3);
  dao::Database db = dao::DBEngine::instance().OpenDatabase(poiDatenPfad(teile[0]), false, true);
  // A table name cannot be a bound parameter, so it goes into the text in brackets while the id is
  // bound.
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT POIShow FROM [%1] WHERE POIID=?").arg(teile[1]),
                                       dao::dbOpenForwardOnly, 0, {teile[2].toInt()});
  ASSERT_FALSE(rs.Eof());
  std::cout << "POIShow=" << (rs.Fields(QStringLiteral("POIShow")).toBool() ? 1 : 0) << std::endl;
  db.Close();
}

// C22001 is the one unchecked node in the data. It adds 1 to R22000 and 1 to K1, while R21000 and
// K2 stay at 0 and therefore bold.
TEST_F(PoiBaumTest, BuildsThreeLevelsWithBoldAndCounts) {
  auto b = baum();
  ASSERT_EQ(b->POIView->topLevelItemCount(), 2);
  EXPECT_EQ(b->POIView->topLevelItem(0)->text(0), QStringLiteral("Essen"));  // in POIINDEX order
  QTreeWidgetItem* essen = b->knoten(QStringLiteral("K1"));
  QTreeWidgetItem* gesundheit = b->knoten(QStringLiteral("R22000"));
  ASSERT_TRUE(essen && gesundheit);
  EXPECT_EQ(gesundheit->parent(), essen);
  EXPECT_EQ(b->knoten(QStringLiteral("C21235"))->parent(), b->knoten(QStringLiteral("R21000")));
  EXPECT_EQ(PoiBaum::tag(b->knoten(QStringLiteral("C21235"))), QStringLiteral("restaurant#1"));
  EXPECT_EQ(b->knoten(QStringLiteral("C99001")), nullptr);  // no key node above it
  // The unchecked pharmacy: its key node and root count it and are not bold.
  EXPECT_EQ(PoiBaum::tag(gesundheit), QStringLiteral("1"));
  EXPECT_EQ(PoiBaum::tag(essen), QStringLiteral("1"));
  EXPECT_FALSE(fett(gesundheit));
  EXPECT_FALSE(fett(essen));
  EXPECT_TRUE(fett(b->knoten(QStringLiteral("R21000"))));
  EXPECT_TRUE(fett(b->knoten(QStringLiteral("K2"))));
  EXPECT_TRUE(essen->isExpanded());
  // Value nodes follow the language column.
  EXPECT_EQ(b->knoten(QStringLiteral("C21001"))->text(0), QStringLiteral("Café"));
  // "italian" has no column, so the English text is used. The temporary tree lives until the end
  // of the statement, after the text has been fetched.
  EXPECT_EQ(baum(QStringLiteral("italian"))->knoten(QStringLiteral("C21001"))->text(0), QStringLiteral("Cafe"));
}

// K1 starts at 1 for the pharmacy. Unchecking the café makes it 2, checking it again 1, and
// checking the pharmacy 0, which turns it bold.
TEST_F(PoiBaumTest, CheckingCountsUpAndDownAndStoresPoiShow) {
  auto b = baum();
  QTreeWidgetItem* cafe = b->knoten(QStringLiteral("C21001"));
  QTreeWidgetItem* gastro = b->knoten(QStringLiteral("R21000"));
  QTreeWidgetItem* essen = b->knoten(QStringLiteral("K1"));
  cafe->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(fett(gastro));
  EXPECT_EQ(PoiBaum::tag(gastro), QStringLiteral("1"));
  EXPECT_EQ(PoiBaum::tag(essen), QStringLiteral("2"));
  EXPECT_EQ(poiShowAusAnderemProzess(QStringLiteral("POIValues"), 21001), 0);
  EXPECT_EQ(neuGezeichnet, 1);
  cafe->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(fett(gastro));
  EXPECT_FALSE(fett(essen));  // the pharmacy is still unchecked
  b->knoten(QStringLiteral("C22001"))->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(fett(essen));
  EXPECT_EQ(PoiBaum::tag(essen), QStringLiteral("0"));
  EXPECT_EQ(poiShowAusAnderemProzess(QStringLiteral("POIValues"), 21001), 1);
  // A key node's flag goes to POIKey; its children are not changed.
  gastro->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(poiShowAusAnderemProzess(QStringLiteral("POIKey"), 21000), 0);
  EXPECT_EQ(cafe->checkState(0), Qt::Checked);
  // The key node is itself an unchecked node below K1, so the root's count rises from 0 to 1
  // again.
  EXPECT_FALSE(fett(essen));
  // At zoom 11 and below the map is not redrawn.
  zoom = 11;
  cafe->setCheckState(0, Qt::Unchecked);
  // Four changes were made at zoom 14: café off, café on, pharmacy on, key node off. The fifth, at
  // zoom 11, adds nothing.
  EXPECT_EQ(neuGezeichnet, 4);
}

// The menu works on the node clicked last, so NodeClick has to come before MenuPOI_Click. Index 11
// unchecks, index 10 checks.
TEST_F(PoiBaumTest, UncheckAllTouchesOnlyTheChildrenOfTheClickedNode) {
  auto b = baum();
  b->NodeClick(b->knoten(QStringLiteral("K1")));
  b->MenuPOI_Click(11);
  EXPECT_EQ(b->knoten(QStringLiteral("R21000"))->checkState(0), Qt::Unchecked);
  EXPECT_EQ(b->knoten(QStringLiteral("R22000"))->checkState(0), Qt::Unchecked);
  EXPECT_EQ(b->knoten(QStringLiteral("C21001"))->checkState(0), Qt::Checked);  // grandchildren stay
  EXPECT_EQ(poiShowAusAnderemProzess(QStringLiteral("POIKey"), 22000), 0);
  EXPECT_EQ(poiShowAusAnderemProzess(QStringLiteral("POIValues"), 21001), 1);
  b->NodeClick(b->knoten(QStringLiteral("R21000")));
  b->MenuPOI_Click(11);
  EXPECT_EQ(b->knoten(QStringLiteral("C21002"))->checkState(0), Qt::Unchecked);
  EXPECT_EQ(b->knoten(QStringLiteral("K2"))->checkState(0), Qt::Checked);
  // No new click is needed: R21000 is still the chosen node, so its children are checked again.
  b->MenuPOI_Click(10);
  EXPECT_EQ(poiShowAusAnderemProzess(QStringLiteral("POIValues"), 21002), 1);
  // The hidden entries do nothing.
  EXPECT_FALSE(b->MenuPOI(15)->isVisible());
  EXPECT_FALSE(b->MenuPOI(20)->isVisible());
}

TEST_F(PoiBaumTest, ClickShowsTheIconOrNoPicture) {
  auto b = baum();
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  ASSERT_TRUE(icon.save(ordner.filePath(QStringLiteral("POI/OSM/cafe.png"))));
  b->NodeClick(b->knoten(QStringLiteral("C21001")));
  EXPECT_EQ(b->LabelPOI[1]->text(), QStringLiteral("cafe"));
  EXPECT_EQ(b->POIImage->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
  b->NodeClick(b->knoten(QStringLiteral("C21002")));  // pub.png is missing
  EXPECT_EQ(b->LabelPOI[1]->text(), QStringLiteral("pub"));
  // Shows too that the red picture of the previous click does not stay.
  EXPECT_NE(b->POIImage->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
  // A family's node shows the family's icon.
  ASSERT_TRUE(icon.save(ordner.filePath(QStringLiteral("POI/OSM/restaurant.png"))));
  // The label keeps the full Tag, while the picture comes from restaurant.png, the name without
  // "#1".
  b->NodeClick(b->knoten(QStringLiteral("C21235")));
  EXPECT_EQ(b->LabelPOI[1]->text(), QStringLiteral("restaurant#1"));
  EXPECT_EQ(b->POIImage->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
  b->NodeClick(b->knoten(QStringLiteral("K1")));  // a root: nothing shown
  EXPECT_TRUE(b->LabelPOI[1]->text().isEmpty());
  EXPECT_TRUE(b->POIImage->pixmap().isNull());
}

TEST_F(PoiBaumTest, MissingDatabaseGivesTheNotice) {
  // The fixture has already written the database, so it must be removed before the tree is built.
  QFile::remove(poiDatenPfad(ordner.path()));
  PoiBaum b(PoiBaumDienste{ordner.path(), QStringLiteral("german"), hinweise, log, [] { return 14; }, [] {}});
  EXPECT_FALSE(b.InitPOIList());
  EXPECT_EQ(hinweise.texte,
            QStringList{QStringLiteral("OSM POI-Database not found. Please run setup again.|3|1|120")});
  EXPECT_EQ(b.POIView->topLevelItemCount(), 0);
}

TEST_F(PoiBaumTest, FilterShowsAKindOnlyWithAllThreeLevelsChecked) {
  auto b = baum();
  // The filter holds a reference to the tree, not a copy of its state, so this one object sees the
  // boxes changed in the loop.
  const PoiBaumFilter filter(*b);
  struct Fall {
    const char* abhaken;  // node unchecked before the question, or ""
    int poiId;
    std::optional<QString> icon;
  };
  // The last case shows that an unchecked K1 does not affect a kind below the other root.
  const Fall faelle[] = {
      {"", 21235, QStringLiteral("restaurant#1")},
      {"", 22001, std::nullopt},        // its own box
      {"", 99001, std::nullopt},        // not in the tree
      {"", 21000, std::nullopt},        // a key node is no kind
      {"C21235", 21235, std::nullopt},
      {"R21000", 21235, std::nullopt},  // the key node
      {"K1", 21235, std::nullopt},      // the root
      {"K1", 20001, QStringLiteral("parking")},
  };
  for (const Fall& f : faelle) {
    // Undoes the previous case, so that the cases do not depend on their order. C22001 is left out
    // on purpose of the second case, which needs it unchecked.
    for (const char* key : {"K1", "R21000", "C21235"}) b->knoten(QLatin1String(key))->setCheckState(0, Qt::Checked);
    if (*f.abhaken) b->knoten(QLatin1String(f.abhaken))->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(filter.icon(f.poiId), f.icon) << f.abhaken << " " << f.poiId;
  }
}

}  // namespace
}  // namespace korvian

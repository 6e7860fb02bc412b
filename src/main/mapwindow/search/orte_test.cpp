/*
 * Tests the way of a cities file from its lines through the import into the database and out again
 * by the search and the map layer. Most tests write a few made-up lines into a temporary folder,
 * import them and read them back through an OrteDatenbank on the same folder with the same
 * password. A second fixture imports the whole GeoNames file once and shares the result among its
 * tests. The line parser and the filter by symbol scale are tested alone, without a database.
 */
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_ebene.h"
#include "main/mapwindow/search/orte_import.h"
#include "main/mapwindow/search/orte_suche.h"
#include "main/mapwindow/search/orte_zeile.h"

#include "common/run/clock.h"
#include "common/run/user_input_pause.h"
#include "common/testing/shared_data.h"
#include "common/testing/widget_application.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/geonames_zeile.h"
#include "platform/dao/testing/creation_power_cut.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::kPasswort;

// A GeoNames line: 19 tab-separated fields.
QByteArray zeile(const QByteArray& name, double lat, double lon, const QByteArray& fc = "P",
                 const QByteArray& dsg = "PPL", int pop = 5000) {
  return testing::geoNamesZeile(name, name, lat, lon, pop, fc, dsg, "450");
}

// googletest builds a new fixture object for each test, so each one starts with an empty folder
// and no notices or captions from the test before.
class OrteTest : public ::testing::Test {
 protected:
  // The table is named after the file, so the name given here decides what the readers see:
  // "cities1000.txt" fills the table they query, "towns.txt" makes one they do not look at.
  OrteImportErgebnis importiere(const QString& name, const QByteArray& inhalt,
                                std::function<void(const QString&, const QString&)> compact = {}) {
    const QString datei = ordner.filePath(name);
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    f.close();
    return importiere(datei, std::move(compact));
  }
  // Runs without settings and without a pump. When compact is left empty, the import falls back to
  // the real compaction of the database layer.
  OrteImportErgebnis importiere(const QString& datei, std::function<void(const QString&, const QString&)> compact = {}) {
    OrteImport import({ordner.path(), kPasswort, &hinweise, nullptr,
                       [this](const QString& t) { captions << t; }, {}, std::move(compact)});
    return import.DBUpdate(datei);
  }
  OrteTabelle suche(double x, double y, int minAnzahl) { return SucheOrte(datenbank, x, y, minAnzahl); }

  QTemporaryDir ordner;
  testing::AufgezeichneteHinweise hinweise;
  QStringList captions;
  ManualClock clock{QDateTime(QDate(2026, 1, 1), QTime(12, 0))};
  // Declared last because its initializer takes the folder's path and the addresses of the notices
  // and the clock, which must exist by then. It reads the folder that importiere writes to.
  OrteDatenbank datenbank{{ordner.path(), kPasswort, &hinweise, &clock}};
};

// The whole GeoNames file, imported once for the tests that read it.
class OrteGeoNamesTest : public OrteTest {
 protected:
  // Runs once, before the first fixture object of the suite is built and so before SetUp checks
  // for the shared file. The folder has to be created here in any case, since the member geonames
  // reads programm_->path() on construction.
  static void SetUpTestSuite() {
    programm_ = new QTemporaryDir;
    OrteImport import({programm_->path(), kPasswort, nullptr, nullptr, {}, {}, {}});
    gespeichert_ = import.DBUpdate(testing::sharedDataPath(kGeoNames)).gespeichert;
  }
  void SetUp() override { KORVIAN_NEED_SHARED_DATA(kGeoNames); }
  // QTemporaryDir removes its folder when destroyed, so the imported database goes when the suite
  // ends.
  static void TearDownTestSuite() { delete programm_; }
  // Reads the shared import, whereas the inherited datenbank still points to the test's own empty
  // folder.
  OrteDatenbank geonames{{programm_->path(), kPasswort, nullptr, &clock}};
  static inline const QString kGeoNames = QStringLiteral("geonames/cities1000.txt.gz");
  static inline QTemporaryDir* programm_ = nullptr;
  static inline int gespeichert_ = 0;
};

TEST_F(OrteGeoNamesTest, EveryPopulatedPlaceIsStoredAndUtf8NamesComeBackEqual) {
  EXPECT_EQ(gespeichert_, 138398);  // every row of the file is of class "P", two without an ASCII name
  dao::Database db = dao::DBEngine::instance().OpenDatabase(OrteDatenbank::pfad(programm_->path()), false, true,
                                                           QStringLiteral(";PWD=") + kPasswort);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT NAME, LONG, LAT, DSG FROM CITIES1000 WHERE NAME=?"),
                                       dao::dbOpenSnapshot, 0, {QStringLiteral("Zürich")});
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields(QStringLiteral("NAME")).Value().toString(), QStringLiteral("Zürich"));
  // The tolerance of 200 units is 0.002 degree, which allows for small shifts of the place's
  // coordinates.
  EXPECT_NEAR(rs.Fields(QStringLiteral("LAT")).Value().toDouble(), 4736667, 200);
  rs.Close();
  EXPECT_TRUE(db.TableDefs(QStringLiteral("CITIES1000")).Indexes().Contains(QStringLiteral("NAME")));
  EXPECT_TRUE(db.TableDefs(QStringLiteral("CITIES1000")).Indexes().Contains(QStringLiteral("LAT")));
  db.Close();
}

TEST_F(OrteGeoNamesTest, NearestPlacesOfVaduzAfterWideningToFourHundredths) {
  // 0.01 and 0.02 degree hold Vaduz only; 0.04 degree adds Schaan, Triesenberg, Triesen and
  // Sevelen across the Rhine.
  const OrteTabelle t = SucheOrte(geonames, 952154, 4714151, 2);
  ASSERT_EQ(t[0][0], QStringLiteral("5"));
  // The heading row and five places.
  ASSERT_EQ(t.size(), 6u);
  QStringList namen;
  for (std::size_t i = 1; i < t.size(); ++i) namen << t[i][0];
  EXPECT_EQ(namen, (QStringList{QStringLiteral("Vaduz"), QStringLiteral("Schaan"), QStringLiteral("Triesenberg"),
                                QStringLiteral("Sevelen"), QStringLiteral("Triesen")}));
  // Row 2 is Schaan, 2347 units north and 1287 west of the point: about 2.61 km by 0.97 km, which
  // gives 2.79 km. With 2347 it lies outside the box of half-width 2000 and inside the one of
  // 4000.
  EXPECT_NEAR(t[2][1].toDouble(), 2.79, 0.01);
  EXPECT_EQ(t[2][2], QStringLiteral("950867"));
  EXPECT_EQ(t[2][3], QStringLiteral("4716498"));
  EXPECT_EQ(t[2][4], QStringLiteral("5748"));
  // One place is enough here, so the first box ends the search with Vaduz alone.
  EXPECT_EQ(SucheOrte(geonames, 952154, 4714151, 1)[0][0], QStringLiteral("1"));
}

TEST_F(OrteTest, ImportFiltersClassesDecodesWindows1252AndStopsAtABrokenLine) {
  // Each line tries one rule: class "A" is left out, the single byte FC is not valid UTF-8 and is
  // read as Windows-1252, and an empty feature code is stored as a blank. The line with two fields
  // ends the import, so "Danach" is not reached and 3 places remain.
  const QByteArray inhalt = zeile("Vaduz", 47.14151, 9.52154) + zeile("Liechtenstein", 47.16, 9.55, "A", "PCLI") +
                            zeile("Z\xfcrich", 47.36667, 8.55) + zeile("Ohne", 47.0, 9.0, "P", "") +
                            "kaputt\tzeile\n" + zeile("Danach", 47.1, 9.1);
  const OrteImportErgebnis e = importiere(QStringLiteral("cities1000.txt"), inhalt);
  EXPECT_EQ(e.gespeichert, 3);
  // A broken line ends the reading but does not count as a refusal of the file.
  EXPECT_TRUE(e.fehler.isEmpty());
  EXPECT_EQ(captions.last(), QStringLiteral("Import OK - 3"));
  EXPECT_TRUE(hinweise.texte.contains(QStringLiteral("3 - OK")));
  dao::Database db = dao::DBEngine::instance().OpenDatabase(datenbank.pfad(), false, true,
                                                           QStringLiteral(";PWD=") + kPasswort);
  QStringList namen;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT NAME, DSG, LONG FROM CITIES1000 ORDER BY ID"),
                                       dao::dbOpenSnapshot);
  for (; !rs.Eof(); rs.MoveNext()) namen << rs.Fields(QStringLiteral("NAME")).Value().toString() + QLatin1Char('/') +
                                         rs.Fields(QStringLiteral("DSG")).Value().toString();
  rs.Close();
  db.Close();
  EXPECT_EQ(namen, (QStringList{QStringLiteral("Vaduz/PPL"), QStringLiteral("Zürich/PPL"), QStringLiteral("Ohne/ ")}));
}

TEST(OrtZeile, FieldsThatAreNoNumbersGiveZero) {
  // Cuts off the line feed, which leseOrtZeile does not expect, and then replaces the neighbouring
  // fields for population and elevation. "viele" does not parse as a number; 1e300 does, but
  // exceeds the largest accepted amount, so both have to become 0.
  QByteArray z = zeile("X", 47.5, 9.25, "P", "PPL", 0);
  z.chop(1);
  z.replace("\t0\t450\t", "\tviele\t1e300\t");
  const std::optional<OrtZeile> ort = leseOrtZeile(z);
  ASSERT_TRUE(ort);
  EXPECT_EQ(ort->lon, 925000);
  EXPECT_EQ(ort->lat, 4750000);
  EXPECT_EQ(ort->pop, 0);
  EXPECT_EQ(ort->eval, 0);
  // Splitting an empty line still gives one empty field, not 19, so there is no place.
  EXPECT_FALSE(leseOrtZeile(QByteArray()));
}

// The program's end asked while the import lets events run: the import stops at that pump with
// the places written so far and compacts nothing.
// The program's end stops the import at its next pump, and the places stay as they were: the
// old ones, none of the new, indexed as before.
TEST_F(OrteTest, TheProgramsEndStopsTheImportAtItsNextPumpAndKeepsTheOldPlaces) {
  ASSERT_EQ(importiere(QStringLiteral("cities1000.txt"), zeile("Alt", 47.0, 9.0) + zeile("Alter", 47.001, 9.0)).gespeichert,
            2);
  QByteArray inhalt;
  // These 75 lines are three times kFortschrittAlle, so an import that ignored the end would have
  // lines left on which to pump again.
  for (int i = 0; i < 3 * OrteImport::kFortschrittAlle; ++i) inhalt += zeile("Ort" + QByteArray::number(i), 47.0, 9.0);
  const QString datei = ordner.filePath(QStringLiteral("cities1000.txt"));
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(inhalt);
  f.close();
  int pumps = 0;
  int compactions = 0;
  // The pump itself announces the program's end, so the import meets it in the middle of its work
  // and not before the start.
  OrteImport import({ordner.path(), kPasswort, &hinweise, nullptr, {}, [&] {
                       ++pumps;
                       UserInputPause::setEndPending(true);
                     },
                     [&](const QString&, const QString&) { ++compactions; }});
  const OrteImportErgebnis e = import.DBUpdate(datei);
  // The flag is static and would outlive this test, stopping the imports of later ones, so it is
  // cleared before the first expectation.
  UserInputPause::setEndPending(false);
  EXPECT_EQ(pumps, 1) << "the import went on past the end";
  // The count is 0 although lines had been read before the pump, because none of them stays in the
  // table.
  EXPECT_EQ(e.gespeichert, 0);
  EXPECT_EQ(compactions, 0);
  dao::Database db = dao::DBEngine::instance().OpenDatabase(datenbank.pfad(), false, true,
                                                           QStringLiteral(";PWD=") + kPasswort);
  QStringList namen;
  dao::Recordset rs =
      db.OpenRecordset(QStringLiteral("SELECT NAME FROM CITIES1000 ORDER BY ID"), dao::dbOpenSnapshot);
  for (; !rs.Eof(); rs.MoveNext()) namen << rs.Fields(QStringLiteral("NAME")).Value().toString();
  rs.Close();
  EXPECT_TRUE(db.TableDefs(QStringLiteral("CITIES1000")).Indexes().Contains(QStringLiteral("NAME")));
  db.Close();
  EXPECT_EQ(namen.join(QLatin1Char(',')).toStdString(), "Alt,Alter");
}

// The places database made on first use is whole or not there, whenever its creation is cut off
// (kill -9, or a power cut that loses or tears what was not synced), and there once made; an
// empty one (an earlier version's cut creation) is made anew: the next import
// stores every place.
TEST_F(OrteTest, ADatabaseCutOffWhileMadeTakesTheNextImportWhole) {
  const QByteArray zwei = zeile("A", 47.0, 9.0) + zeile("B", 47.001, 9.0);
  const QString pfad = OrteDatenbank::pfad(ordner.path());
  // The empty suffix is the database itself. Its side files go too, so that each cut starts from
  // nothing and no leftover log or lock is taken for part of the next database.
  const auto entferne = [&] {
    for (const char* neben : {"", "-wal", "-shm", ".lock"}) QFile::remove(pfad + QLatin1String(neben));
  };
  // The places lie 0 and 100 units from the point, both within the first box of 1000, so a search
  // for two has to return them at once.
  const auto pruefe = [&] {
    EXPECT_EQ(importiere(QStringLiteral("cities1000.txt"), zwei).gespeichert, 2);
    datenbank.fensterGeladen();
    EXPECT_EQ(suche(900000, 4700000, 2).size(), 3u);  // its heading row and both places
  };
  const QString maps = QFileInfo(pfad).absolutePath();
  for (const dao::testing::CreationCut& schnitt : dao::testing::everyCreationCut(maps)) {
    SCOPED_TRACE(schnitt.name);
    entferne();
    // Runs an import and cuts it at the chosen moment. A false result means that the moment was
    // not reached, in which case the checks below would prove nothing.
    ASSERT_TRUE(schnitt.at([&] { importiere(QStringLiteral("cities1000.txt"), zwei); }))
        << "the creation never got there";
    EXPECT_EQ(dao::testing::brokenDatabasesIn(maps), "");
    // Only a cut after the creation had returned demands that the file exists; an earlier one may
    // leave no file at all, but not a broken one.
    if (schnitt.afterItReturned) {
      EXPECT_TRUE(QFile::exists(pfad)) << "the finished creation was lost";
    }
    pruefe();
  }
  SCOPED_TRACE("empty");
  entferne();
  // A file of zero bytes stands for the database that a cut creation left empty.
  QFile leer(pfad);
  ASSERT_TRUE(leer.open(QIODevice::WriteOnly));
  leer.close();
  pruefe();
}

TEST_F(OrteTest, SearchThatFindsTooFewLeavesTheCountEmpty) {
  importiere(QStringLiteral("cities1000.txt"), zeile("A", 47.0, 9.0));
  // The only place lies exactly on the point, so each box finds it and none reaches two. The
  // widening runs to its end, leaving the heading row with an empty count and the one place found.
  const OrteTabelle t = suche(900000, 4700000, 2);
  EXPECT_TRUE(t[0][0].isEmpty());
  EXPECT_EQ(t.size(), 2u);
}

TEST_F(OrteTest, MissingDatabaseIsToldOncePerWindowLoad) {
  EXPECT_EQ(suche(900000, 4700000, 1).size(), 1u);
  EXPECT_EQ(suche(900000, 4700000, 1).size(), 1u);
  EXPECT_EQ(hinweise.texte, QStringList{QStringLiteral("Error by loading Maps\\Cities_DB.res!")});
  EXPECT_EQ(hinweise.kategorien.value(0), 0);
  // A new window load lets the notice be given again, so the third search brings the second text.
  datenbank.fensterGeladen();
  suche(900000, 4700000, 1);
  EXPECT_EQ(hinweise.texte.size(), 2);
}

TEST_F(OrteTest, ReadersFindNothingWithoutTheCitiesTable) {
  // Makes a table called towns in an otherwise valid database. The search's query for CITIES1000
  // then fails with a VbError, which SucheOrte turns into the bare heading row, and the layer
  // reports that it drew nothing.
  importiere(QStringLiteral("towns.txt"), zeile("A", 47.0, 9.0));
  const OrteTabelle t = suche(900000, 4700000, 1);
  EXPECT_EQ(t.size(), 1u);
  EXPECT_TRUE(t[0][0].isEmpty());
  // Qt needs an application object before text can be painted, so this comes ahead of the painter.
  testing::widgetApplication();
  OrteEbene ebene(datenbank);
  KartenAnsicht ansicht;
  DatenBoxRec box;
  QImage bild(8, 8, QImage::Format_RGB32);
  QPainter maler(&bild);
  KartenMalKontext kontext{maler, ansicht, box, 13};
  EXPECT_FALSE(ebene.zeichne(kontext));
}

TEST_F(OrteTest, FailedCompactionLeavesTheDatabaseUsable) {
  // The callback fails as if the file were in use. The places were stored before that, so the
  // count stays 2 and the search still finds both; the last caption shows that the closing "Import
  // OK" is not reached.
  const OrteImportErgebnis e =
      importiere(QStringLiteral("cities1000.txt"), zeile("A", 47.0, 9.0) + zeile("B", 47.001, 9.0),
                 [](const QString&, const QString&) { throw VbError(3045, QStringLiteral("in use")); });
  EXPECT_EQ(e.gespeichert, 2);
  EXPECT_EQ(captions.last(), QStringLiteral("Database compacting..."));
  EXPECT_EQ(suche(900000, 4700000, 2)[0][0], QStringLiteral("2"));
}

TEST_F(OrteTest, FileNameThatIsNoTableNameIsRefused) {
  importiere(QStringLiteral("cities1000.txt"), zeile("A", 47.0, 9.0));
  // Keeps the file's bytes from before the refused import, to show that the refusal comes before
  // anything is written.
  const QByteArray vorher = [&] {
    QFile f(datenbank.pfad());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The "]" would end a table name written in square brackets, as the queries write it.
  const OrteImportErgebnis e = importiere(QStringLiteral("a];DROP.txt"), zeile("X", 47.0, 9.0));
  EXPECT_EQ(e.gespeichert, 0);
  EXPECT_TRUE(e.fehler.contains(QStringLiteral("a];DROP.txt"))) << e.fehler.toStdString();
  QFile f(datenbank.pfad());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), vorher);
  // Names are taken without the extension, packed files included.
  EXPECT_EQ(OrteImport::tabellenName(QStringLiteral("/x/cities1000.txt.gz")), QStringLiteral("cities1000"));
  EXPECT_EQ(OrteImport::tabellenName(QStringLiteral("/x/a b.txt")), QString());
}

TEST(OrteFilter, PopulationBoundsAndFontFactorsBySymbolScale) {
  struct Fall {
    float s;
    double m;
    std::optional<qint64> minPop;
    float f;
    bool nurSitze;
  };
  // The two cases at scale 10 show that m multiplies the bound: 15000 at 1 and 7500 at 0.5. From
  // scale 4 down the condition asks for seats, and the bound starts again lower, at 20000 instead
  // of the 120000 of scale 6.25.
  for (const Fall& c : {Fall{13, 1, std::nullopt, 1, false}, Fall{12.5F, 0.25, std::nullopt, 1, false},
                        Fall{10, 1, 15000, 1, false}, Fall{10, 0.5, 7500, 1, false}, Fall{6.25F, 1, 120000, 1, false},
                        Fall{4, 1, 20000, 1, true}, Fall{3, 0.125, 12500, 1, true}, Fall{2, 1, 500000, 0.5F, true},
                        Fall{1.3F, 1, 4000000, 0.5F, true}}) {
    const OrteFilter filter = orteFilter(c.s, c.m);
    EXPECT_EQ(filter.minPop, c.minPop) << c.s << " " << c.m;
    EXPECT_EQ(filter.schriftFaktor, c.f) << c.s;
    EXPECT_EQ(filter.bedingung.contains(QLatin1String("PPLC")), c.nurSitze) << c.s;
  }
  // The bounds are exclusive: 1000000 is still class 11, and one inhabitant more makes it 12.
  for (const auto& [pop, klasse] : {std::pair{1000001, 12}, {1000000, 11}, {500001, 11}, {250001, 10},
                                    {100001, 9}, {20001, 8}, {1001, 6}, {1000, 4}}) {
    EXPECT_EQ(orteGroesse(pop), klasse) << pop;
  }
}

// The world map shown whole in an 800 x 616 picture.
KartenAnsicht weltAnsicht() {
  KartenAnsicht a;
  a.AktKarte = 1;
  a.BildBreite = a.FeldBreite = a.SichtBreite = 800;
  a.BildHoehe = a.FeldHoehe = a.SichtHoehe = 616;
  a.BildFaktor = 1;
  // The result is dropped: the call is made for what it sets in the view, so the sizes have to be
  // filled in first.
  a.KoordZuBild(0, 0, BildModus::Sichtbox);
  return a;
}

TEST_F(OrteTest, CityLayerDrawsPlacesOutsideTheVectorDataOnly) {
  testing::widgetApplication();
  // A plain "PPL" with the default 5000 inhabitants: below the bound of 15000 at scale 10, and no
  // seat, which the last two checks rely on.
  importiere(QStringLiteral("cities1000.txt"), zeile("Ort", 40.0, 20.0));
  OrteEbene ebene(datenbank);
  KartenAnsicht ansicht = weltAnsicht();
  // Longitude comes first here, whereas zeile takes the latitude first.
  const BildPunkt p = ansicht.KoordZuBild(20, 40, BildModus::Fensterpixel);
  // Paints on a fresh white picture each time, so a black pixel at the place can only come from
  // this call.
  const auto zeichne = [&](DatenBoxRec box, float s) {
    QImage bild(800, 616, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter maler(&bild);
    KartenMalKontext kontext{maler, ansicht, box, s};
    const bool gezeichnet = ebene.zeichne(kontext);
    // The painter has to finish before the pixel is read.
    maler.end();
    return std::pair{gezeichnet, bild.pixelColor(static_cast<int>(p.x), static_cast<int>(p.y))};
  };
  // The corners are swapped on purpose: a box whose left edge lies right of its right edge
  // contains no point, so no place counts as covered by vector data.
  const DatenBoxRec leer{ansicht.SichtBox.rechtsUnten, ansicht.SichtBox.linksOben};
  const auto [gezeichnet, farbe] = zeichne(leer, 13);
  EXPECT_TRUE(gezeichnet);
  EXPECT_EQ(farbe, QColor(Qt::black));
  // Vector data around the place: nothing drawn.
  const DatenBoxRec deckend{{1900000, 4100000}, {2100000, 3900000}};
  EXPECT_FALSE(zeichne(deckend, 13).first);
  // At S 10 the bound of 15000 inhabitants is lowered until the place shows.
  EXPECT_TRUE(zeichne(leer, 10).first);
  // At S 4 only seats are asked.
  EXPECT_FALSE(zeichne(leer, 4).first);
}

}  // namespace
}  // namespace korvian

/*
 * Checks the database's states, its notices and the nearest location search on real files in
 * temporary folders. The fixture writes a small encrypted or password-bound database through the
 * writer of tmcdb, and the tests open it through TmcDatenbank, as the program does. Failures are
 * told apart by the state and by the number of notices collected.
 */
#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/database/tmc_ort_suchen.h"
#include "main/traffic/tmcdb/tmc_db_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace korvian {
namespace {

const QString kPasswort = QStringLiteral(KORVIAN_TMC_DB_DEFAULT_PASSWORD);

// Stands in for the main window: it fixes the language and collects the notices, so a test can
// count them. Category and duration are checked on the spot, for every notice that arrives.
class HinweisSammler final : public TmcUmgebung {
 public:
  explicit HinweisSammler(bool deutsch) : deutsch_(deutsch) {}
  void Hinweis(const QString& text, int kategorie, int sekunden) override {
    texte.append(text);
    EXPECT_EQ(kategorie, 0);
    EXPECT_EQ(sekunden, 120);
  }
  bool deutsch() const override { return deutsch_; }
  QStringList texte;

 private:
  bool deutsch_;
};

// Builds one row of the points table with its 17 columns; the ones not set here stay null. x and y
// are degrees times 100000, so 650020 means 6.5002, and an empty QVariant gives a point without a
// position.
QVariantList punkt(int code, QVariant x, QVariant y, const QString& name) {
  QVariantList row(17);
  row[0] = code;
  row[1] = QStringLiteral("P1");
  row[5] = name;
  row[15] = std::move(x);
  row[16] = std::move(y);
  return row;
}

// A traffic database in a program folder: points around 6.5 E 50.5 N.
class TmcDatenbankDatei : public ::testing::Test {
 protected:
  // Writes the file anew for each test. The order of the rows matters: 8 stands before 9 at the
  // same distance from 7.5 E, and 4 stands before the nearer 5, so taking simply the first match
  // would be noticed.
  void SetUp() override {
    tmcdb::TmcDbContent inhalt;
    inhalt.points = {
        punkt(1, {}, {}, QStringLiteral("ohne Position")),
        punkt(2, 0, 0, QStringLiteral("Position 0")),
        punkt(3, 625000 - 100, 5050000, QStringLiteral("genau am Rand")),
        punkt(4, 650040, 5050030, QStringLiteral("weiter")),
        punkt(5, 650020, 5050010, QStringLiteral("am nächsten")),
        punkt(8, 700000, 3000000, QStringLiteral("gleich weit, zuerst")),
        punkt(9, 800000, 3000000, QStringLiteral("gleich weit, später")),
        punkt(7, 651000, 5050000, QStringLiteral("außerhalb")),
    };
    // The folder has to exist before the writer can create the file in it.
    QDir().mkpath(QFileInfo(pfad()).path());
    tmcdb::writeTmcDatabase(pfad(), kPasswort, inhalt);
  }
  QString pfad() const { return tmcDatenbankPfad(ordner_.path()); }
  QTemporaryDir ordner_;
};

// Uses no fixture, because the database must not exist.
TEST(TmcDatenbankFehlt, OneNoticeInTheLanguageAndNoSecondAttempt) {
  struct Fall {
    const char* name;
    bool deutsch;
    bool ordnerDa;
    const char* anfang;
  };
  const Fall faelle[] = {
      {"German, missing file", true, true, "Bitte installieren sie die Datenbank für Verkehrsmeldungen"},
      {"English, missing folder", false, false, "Please install the german-database"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QTemporaryDir ordner;
    // With the folder present just the file is missing; without it the path itself is invalid.
    // Both have to lead to the notice.
    if (f.ordnerDa) {
      QDir().mkpath(ordner.path() + QStringLiteral("/Data/TMC"));
    }
    HinweisSammler hinweise(f.deutsch);
    TmcDatenbank db(ordner.path(), kPasswort, hinweise);
    db.TMCDatenbank(-1);
    EXPECT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kFehlgeschlagen);
    ASSERT_EQ(hinweise.texte.size(), 1);
    EXPECT_TRUE(hinweise.texte[0].startsWith(QString::fromUtf8(f.anfang))) << hinweise.texte[0].toStdString();
    EXPECT_TRUE(hinweise.texte[0].contains(QStringLiteral("tmcdb")));
    EXPECT_TRUE(hinweise.texte[0].contains(QStringLiteral("README")));
    // The failed state blocks a second attempt, so the count of notices stays at 1.
    db.TMCDatenbank(-1);
    EXPECT_EQ(hinweise.texte.size(), 1);
    EXPECT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kFehlgeschlagen);
  }
}

// The open database refuses changes, and closing it by hand returns the state to closed without
// any notice.
TEST_F(TmcDatenbankDatei, OpensReadOnlyAndCloses) {
  HinweisSammler hinweise(true);
  TmcDatenbank db(ordner_.path(), kPasswort, hinweise);
  db.TMCDatenbank(-1);
  ASSERT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kOffen);
  EXPECT_FALSE(db.TMCDatenbankObjekt().Updatable());
  db.TMCDatenbank(0);
  EXPECT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kGeschlossen);
  EXPECT_TRUE(hinweise.texte.isEmpty());
}

TEST_F(TmcDatenbankDatei, WrongPasswordAndDamagedFileFailSilently) {
  {
    HinweisSammler hinweise(true);
    TmcDatenbank db(ordner_.path(), QStringLiteral("falsch"), hinweise);
    db.TMCDatenbank(-1);
    EXPECT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kFehlgeschlagen);
    EXPECT_TRUE(hinweise.texte.isEmpty());
  }
  // ReadWrite does not truncate: the first 4096 bytes are overwritten and the rest stays. The
  // password is right this time, so the damage alone causes the failure.
  QFile datei(pfad());
  ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
  datei.write(QByteArray(4096, '\x5a'));
  datei.close();
  HinweisSammler hinweise(true);
  TmcDatenbank db(ordner_.path(), kPasswort, hinweise);
  db.TMCDatenbank(-1);
  EXPECT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kFehlgeschlagen);
  EXPECT_TRUE(hinweise.texte.isEmpty());
}

// The file exists and the password fits, but another handle has it open exclusively. That is
// neither a missing file nor a missing folder, so no notice may appear.
TEST_F(TmcDatenbankDatei, AFileHeldExclusivelyFailsSilently) {
  // tmcdb holds the file exclusively for a moment while it checks that nobody reads it.
  dao::Database gehalten = dao::DBEngine::instance().OpenDatabase(pfad(), true, true, QStringLiteral(";PWD=") + kPasswort);
  HinweisSammler hinweise(true);
  TmcDatenbank db(ordner_.path(), kPasswort, hinweise);
  db.TMCDatenbank(-1);
  EXPECT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kFehlgeschlagen);
  EXPECT_TRUE(hinweise.texte.isEmpty());
  gehalten.Close();
}

TEST_F(TmcDatenbankDatei, TwoProcessesReadAtOnce) {
  // Two pipes set the order: zumKind tells the child that the parent has the database open,
  // zumElter brings back the child's result.
  int zumKind[2];
  int zumElter[2];
  ASSERT_EQ(pipe(zumKind), 0);
  ASSERT_EQ(pipe(zumElter), 0);
  // Forked before the parent opens the database, so the child inherits no open handle and has to
  // open the file itself.
  const pid_t kind = fork();
  ASSERT_GE(kind, 0);
  if (kind == 0) {
    // The second instance: opens while the first holds the database, then reads a row.
    char zeichen = 0;
    // Blocks until the parent has written its byte.
    if (read(zumKind[0], &zeichen, 1) != 1) _exit(3);
    HinweisSammler hinweise(true);
    TmcDatenbank db(ordner_.path(), kPasswort, hinweise);
    db.TMCDatenbank(-1);
    char ergebnis = db.TMCDatenbankStatus() == TmcDatenbank::kOffen &&
                            Navigation::TMCOrtSuchen(6.5f, 50.5f, 100, db.TMCDatenbankObjekt()).Code == 5
                        ? 'J'
                        : 'N';
    if (write(zumElter[1], &ergebnis, 1) != 1) _exit(3);
    // _exit skips destructors and exit handlers. A normal return would run the rest of the test
    // program in the child as well and remove the temporary folder the parent still uses.
    _exit(0);
  }
  HinweisSammler hinweise(true);
  TmcDatenbank db(ordner_.path(), kPasswort, hinweise);
  db.TMCDatenbank(-1);
  ASSERT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kOffen);
  // Sent after the open state is confirmed, so both processes hold the database at the same time.
  ASSERT_EQ(write(zumKind[1], "x", 1), 1);
  char ergebnis = 0;
  ASSERT_EQ(read(zumElter[0], &ergebnis, 1), 1);
  int status = 0;
  waitpid(kind, &status, 0);
  EXPECT_EQ(ergebnis, 'J') << "the second process opened and read the database";
  EXPECT_EQ(Navigation::TMCOrtSuchen(6.5f, 50.5f, 100, db.TMCDatenbankObjekt()).Code, 5);
}

TEST_F(TmcDatenbankDatei, NearestLocationSearch) {
  HinweisSammler hinweise(true);
  TmcDatenbank db(ordner_.path(), kPasswort, hinweise);
  db.TMCDatenbank(-1);
  ASSERT_EQ(db.TMCDatenbankStatus(), TmcDatenbank::kOffen);
  // The box reaches to both sides of the centre, its edge excluded: 6.25 x 100000 - 100 = 624900
  // is just where row 3 lies, and a box of 101 moves the edge to 624899. At 7.5 E rows 8 and 9 are
  // both 50000 away, inside the box of 60000, and the earlier one wins. Row 2 lies right at the
  // centre 0, 0 and is still skipped.
  struct Fall {
    const char* name;
    float lon, lat, box;
    int code;
  };
  // Centres and bounds are exact in single precision.
  const Fall faelle[] = {
      {"the nearest row wins", 6.5f, 50.5f, 100, 5},
      {"a row at exactly lon x 100000 - box is outside", 6.25f, 50.5f, 100, 0},
      {"one unit more takes it in", 6.25f, 50.5f, 101, 3},
      {"the first of equal rows stays", 7.5f, 30.0f, 60000, 8},
      {"rows without a position are skipped", 0.0f, 0.0f, 100, 0},
      {"nothing in the box", 7.5f, 51.5f, 100, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const TMCOrt ort = Navigation::TMCOrtSuchen(f.lon, f.lat, f.box, db.TMCDatenbankObjekt());
    EXPECT_EQ(ort.Code, f.code);
    // Without a match the result is empty throughout, not just its code.
    if (f.code == 0) {
      EXPECT_EQ(ort.X, 0);
      EXPECT_EQ(ort.Y, 0);
      EXPECT_TRUE(ort.Name.isEmpty());
    }
  }
  // The position comes back in degrees: 650020 and 5050010 become 6.5002 and 50.5001.
  const TMCOrt ort = Navigation::TMCOrtSuchen(6.5f, 50.5f, 100, db.TMCDatenbankObjekt());
  EXPECT_FLOAT_EQ(ort.X, 6.5002f);
  EXPECT_FLOAT_EQ(ort.Y, 50.5001f);
  EXPECT_EQ(ort.Name, QStringLiteral("am nächsten"));
}

}  // namespace
}  // namespace korvian

/*
 * Checks saving and loading of the message table against real files in temporary folders. The
 * tests fill a table with entries from one helper, save it at a fixed time and compare the bytes,
 * the reloaded entries or the table itself. Loading is also fed bytes directly, to reach damaged,
 * expired and surplus lines that saving would not produce. A guard object makes writing fail for
 * the last test, which checks that the old file survives.
 */
#include "main/traffic/messages/tmc_temp_datei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvian {
namespace {

// Fixed reference time, so the limits do not depend on the clock of the machine; the 15 minute
// limit falls on 14:15.
const QDateTime kJetzt(QDate(2026, 5, 17), QTime(14, 0, 0));

// Distance is left at its default; a test of the radius rule has to set it itself.
Meldung gespeicherte(double location, const QDateTime& ende) {
  Meldung m;
  m.Location = location;
  m.Direction = 1;
  m.UpdateClass = 3;
  m.EndTime = ende;
  m.Title = QStringLiteral("A 3 Köln Richtung Frankfurt");
  m.Text = QStringLiteral("5 km Stau");
  m.Lon1 = 6.81716;
  m.Lat1 = 50.5;
  m.Icon = QStringLiteral("TMC_Stau");
  m.Announced = 1;
  return m;
}

QString resPfad(const QTemporaryDir& dir) { return dir.path() + QStringLiteral("/Data/TMC/TMCTemp.res"); }

// A file that cannot be opened gives the same empty bytes as an empty one, so a test that must
// tell them apart also asks QFile::exists.
QByteArray lesen(const QString& pfad) {
  QFile f(pfad);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not the
// calling test.
void schreiben(const QString& pfad, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(pfad).path());
  QFile f(pfad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(TmcTempDatei, GoldenFile) {
  QTemporaryDir dir;
  MeldungsListe liste;
  liste[liste.eintragAnhaengen()] = gespeicherte(12345, QDateTime(QDate(2026, 5, 17), QTime(16, 30, 5)));
  // Ends at midnight, so its date is expected without a time.
  Meldung poi = gespeicherte(0.5, QDateTime(QDate(2026, 5, 18), QTime(0, 0)));
  poi.Direction = 0;
  poi.UpdateClass = 45;
  poi.Title = QStringLiteral("Blitzer");
  poi.Text.clear();
  poi.Lon1 = -0.25;
  poi.Lat1 = 51;
  poi.Icon = QStringLiteral("Blitzer");
  poi.Announced = 0;
  liste[liste.eintragAnhaengen()] = poi;
  // Radius 0 makes the limit 0 km, which no distance from 0 up lies below, so the first entry
  // keeps its Announced of 1.
  ASSERT_TRUE(TMCTempSpeichern(liste, dir.path(), kJetzt, 0));
  EXPECT_EQ(lesen(resPfad(dir)),
            QByteArray("12345,1,3,#2026-05-17 16:30:05#,\"A 3 K\xC3\xB6ln Richtung Frankfurt\",\"5 km Stau\","
                       "6.81716,50.5,\"TMC_Stau\",1\r\n"
                       "0.5,0,45,#2026-05-18#,\"Blitzer\",\"\",-0.25,51,\"Blitzer\",0\r\n"));
}

TEST(TmcTempDatei, RoundTripOfLineBreaksQuotesAndMidnight) {
  QTemporaryDir dir;
  MeldungsListe liste;
  Meldung m = gespeicherte(4711, QDateTime(QDate(2026, 5, 19), QTime(0, 0)));
  // Holds everything that could break a record apart: a line end, quotes and a comma inside one
  // value.
  m.Title = QStringLiteral("A 1\r\nAS \"Nord\", Ausfahrt");
  m.Text = QStringLiteral("\"gesperrt\"");
  liste[liste.eintragAnhaengen()] = m;
  liste[liste.eintragAnhaengen()] = gespeicherte(4712, QDateTime(QDate(2026, 5, 19), QTime(7, 8, 9)));
  ASSERT_TRUE(TMCTempSpeichern(liste, dir.path(), kJetzt, 0));

  MeldungsListe geladen;
  EXPECT_EQ(TMCTempLaden(geladen, dir.path(), kJetzt), 2);
  ASSERT_EQ(geladen.MeldungsAnzahl(), 2);
  // Table indexes start at 1.
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const Meldung& a = liste[i];
    const Meldung& b = geladen[i];
    EXPECT_EQ(b.Location, a.Location);
    EXPECT_EQ(b.Direction, a.Direction);
    EXPECT_EQ(b.UpdateClass, a.UpdateClass);
    EXPECT_EQ(b.EndTime, a.EndTime);
    EXPECT_EQ(b.Title, a.Title);
    EXPECT_EQ(b.Text, a.Text);
    EXPECT_EQ(b.Lon1, a.Lon1);
    EXPECT_EQ(b.Lat1, a.Lat1);
    EXPECT_EQ(b.Icon, a.Icon);
    EXPECT_EQ(b.Announced, a.Announced);
    EXPECT_EQ(b.EventCode, 0) << "the event is not saved";
  }
}

TEST(TmcTempDatei, FifteenMinuteAndOneFifthRadiusRules) {
  struct Fall {
    const char* name;
    int minutenBisEnde;
    double entfernungKm;
    int announced;
    bool gespeichert;
    int announcedDanach;
  };
  // Value setting 244 = 50 km: a fifth is 10 km.
  const Fall faelle[] = {
      {"ends in 10 minutes: dropped", 10, 100, 1, false, 1},
      {"ends in exactly 15 minutes: dropped", 15, 100, 1, false, 1},
      {"ends in 20 minutes: saved", 20, 100, 1, true, 1},
      {"announced 5 km away: announced again", 20, 5, 1, true, 0},
      {"announced 12 km away: stays announced", 20, 12, 1, true, 1},
      {"announced exactly 10 km away: stays announced", 20, 10, 1, true, 1},
      {"not announced stays so", 20, 5, 0, true, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QTemporaryDir dir;
    MeldungsListe liste;
    // The end is counted from kJetzt, so 15 minutes gives 14:15:00, exactly the limit.
    Meldung m = gespeicherte(1, kJetzt.addSecs(f.minutenBisEnde * 60));
    m.Distance = f.entfernungKm;
    m.Announced = static_cast<std::uint8_t>(f.announced);
    liste[liste.eintragAnhaengen()] = m;
    ASSERT_TRUE(TMCTempSpeichern(liste, dir.path(), kJetzt, 50));
    // The flag is checked in the table as well as in the file, because saving changes the entry
    // itself. A dropped entry keeps its 1.
    EXPECT_EQ(liste[1].Announced, f.announcedDanach);
    const QByteArray inhalt = lesen(resPfad(dir));
    // The table is never empty here, so a dropped entry leaves an empty file and a saved one its
    // line.
    EXPECT_EQ(!inhalt.isEmpty(), f.gespeichert);
    if (f.gespeichert) {
      // Announced is the last value of the line, so the end of the file shows it.
      EXPECT_TRUE(inhalt.endsWith(QByteArray(",") + QByteArray::number(f.announcedDanach) + "\r\n"));
    }
  }
}

TEST(TmcTempDatei, EmptyTableDeletesTheFileAndExpiredOnlyWritesAnEmptyOne) {
  QTemporaryDir dir;
  MeldungsListe liste;
  // One minute left is under the limit, yet the table still has an entry: the file is written
  // without content.
  liste[liste.eintragAnhaengen()] = gespeicherte(1, kJetzt.addSecs(60));
  ASSERT_TRUE(TMCTempSpeichern(liste, dir.path(), kJetzt, 50));
  EXPECT_TRUE(QFile::exists(resPfad(dir)));
  EXPECT_TRUE(lesen(resPfad(dir)).isEmpty());
  // Only now is the table empty, which makes the next save delete the file.
  liste.entfernen(1);
  ASSERT_TRUE(TMCTempSpeichern(liste, dir.path(), kJetzt, 50));
  EXPECT_FALSE(QFile::exists(resPfad(dir)));
}

TEST(TmcTempDatei, LoadingDropsExpiredEntriesAndUnreadableLines) {
  MeldungsListe liste;
  // Only the second and the last line load. The others fail in turn by ending one second before
  // kJetzt, a word as number, five values instead of ten, 300 in a byte, month 13 and a blank
  // line. The bytes FC and DF are not valid UTF-8 here, so the text is read as Windows-1252. The
  // last literal is split before the e, which would otherwise be taken as part of the hex escape;
  // that line also ends in LF alone.
  const QByteArray bytes =
      "1,0,1,#2026-05-17 13:59:59#,\"alt\",\"\",6,50,\"TMC_Stau\",0\r\n"
      "2,0,1,#2026-05-17 14:30:00#,\"neu\",\"\",6,50,\"TMC_Stau\",0\r\n"
      "kaputt,0,1,#2026-05-17 14:30:00#,\"x\",\"\",6,50,\"TMC_Stau\",0\r\n"
      "3,0,1,#2026-05-17 14:30:00#,\"zu wenig\"\r\n"
      "4,0,300,#2026-05-17 14:30:00#,\"Byte zu gross\",\"\",6,50,\"\",0\r\n"
      "5,0,1,#2026-13-45 14:30:00#,\"Datum\",\"\",6,50,\"\",0\r\n"
      "\r\n"
      "6,1,2,#2026-05-18#,\"Gr\xFC\xDF" "e\",\"\",6,50,\"TMC_Stau\",1\n";
  EXPECT_EQ(TMCTempLesen(bytes, liste, kJetzt), 2);
  ASSERT_EQ(liste.MeldungsAnzahl(), 2);
  EXPECT_EQ(liste[1].Title, QStringLiteral("neu"));
  EXPECT_EQ(liste[2].Title, QStringLiteral("Grüße")) << "Windows-1252 when not UTF-8";
  EXPECT_EQ(liste[2].EndTime, QDateTime(QDate(2026, 5, 18), QTime(0, 0)));
  EXPECT_EQ(std::as_const(liste)[3], Meldung{});
}

TEST(TmcTempDatei, AFileOf250LinesLoads199Entries) {
  QByteArray bytes;
  for (int i = 1; i <= 250; ++i) {
    // All lines are readable and end after kJetzt, so only the table's limit can stop the loading.
    bytes += QByteArray::number(i) + ",0,1,#2027-01-01 10:00:00#,\"T\",\"\",6,50,\"TMC_Stau\",0\r\n";
  }
  MeldungsListe liste;
  EXPECT_EQ(TMCTempLesen(bytes, liste, kJetzt), 199);
  EXPECT_EQ(liste.MeldungsAnzahl(), 199);
  // The location equals the line number, so this shows that the first 199 lines were taken in
  // order.
  EXPECT_EQ(liste[199].Location, 199);
  EXPECT_EQ(std::as_const(liste)[MeldungsListe::kLeer], Meldung{});
}

// Makes writing fail for its lifetime: a read-only folder, or for root (who writes into
// read-only folders) a file size limit below any entry.
class SchreibSperre {
 public:
  // The encoded path is kept because the destructor needs it again.
  explicit SchreibSperre(const QString& ordner) : ordner_(QFile::encodeName(ordner)) {
    if (geteuid() != 0) {
      chmod(ordner_.constData(), 0555);
      return;
    }
    // Saves the old limits, which the destructor puts back.
    getrlimit(RLIMIT_FSIZE, &alt_);
    // Going over the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
    // the write returns an error instead. It stays ignored after the guard is gone.
    signal(SIGXFSZ, SIG_IGN);
    rlimit klein = alt_;
    // Only the soft limit is lowered. The hard limit stays as it was, so the soft one can be
    // raised again.
    klein.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &klein);
  }
  ~SchreibSperre() {
    if (geteuid() != 0) {
      chmod(ordner_.constData(), 0755);
    } else {
      setrlimit(RLIMIT_FSIZE, &alt_);
    }
  }
  // A copy would undo the block a second time, possibly while the other object still needs it.
  SchreibSperre(const SchreibSperre&) = delete;
  SchreibSperre& operator=(const SchreibSperre&) = delete;

 private:
  QByteArray ordner_;
  rlimit alt_{};
};

TEST(TmcTempDatei, AnUnwritableFolderKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString pfad = resPfad(dir);
  schreiben(pfad, "alt");
  MeldungsListe liste;
  // The entry must outlast the 15 minutes: with nothing to write, the size limit for root would
  // not be reached.
  liste[liste.eintragAnhaengen()] = gespeicherte(1, kJetzt.addDays(1));
  {
    // The inner block ends the guard before the second save, which has to succeed.
    SchreibSperre sperre(QFileInfo(pfad).path());
    EXPECT_FALSE(TMCTempSpeichern(liste, dir.path(), kJetzt, 50));
  }
  EXPECT_EQ(lesen(pfad), "alt");
  EXPECT_TRUE(TMCTempSpeichern(liste, dir.path(), kJetzt, 50)) << "writable again";
  EXPECT_NE(lesen(pfad), "alt");
}

}  // namespace
}  // namespace korvian

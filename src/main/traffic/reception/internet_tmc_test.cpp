/*
 * Checks how the internet traffic file becomes a record queue, which notices and settings result,
 * and that replaying the queue decodes to the same messages as direct reception. The fixture holds
 * the state that InternetTMCLesen changes through references, so effects carry over from one lesen
 * call to the next within a test. Queue sizes follow one pattern: index 0 plus six header records
 * make 7, and data records start at index 7. The last two tests drive the decoder itself, one with
 * the header alone and one with a recorded capture.
 */
#include "main/traffic/reception/internet_tmc.h"
#include "main/traffic/reception/internet_tmc_datei.h"
#include "main/traffic/reception/rds_zeichen.h"
#include "main/traffic/testing/tmc_auswertung_fixture.h"
#include "main/traffic/testing/tmc_capture_replay.h"
#include "platform/settings/program_folder.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

struct InternetHinweis {
  QString text;
  int kategorie;
};

class InternetTmcTest : public ::testing::Test {
 protected:
  InternetTmcTest() {
    // The settings are addressed by fixed numbers up to 257, so 300 entries keep them in range.
    einstellungen.EinstCheck = QList<bool>(300, false);
    einstellungen.EinstWerte[1] = QStringList(300, QString());
  }
  QString pfad() const { return programPath(ordner.path(), QStringLiteral("\\Data\\TMC\\TMCInternet.dat")); }
  void schreiben(const QByteArray& text) const {
    QDir().mkpath(QFileInfo(pfad()).path());
    testing::writeFile(pfad(), text);
  }
  void lesen() {
    // The environment is built anew for each call but refers to the fixture's own state, and the
    // fixed German locale makes date reading independent of the machine.
    InternetTmcUmgebung u{zustand, einstellungen, pcZeit,
                          [this](const QString& text, int kategorie, bool, int) { hinweise.push_back({text, kategorie}); },
                          ordner.path(), QLocale(QLocale::German, QLocale::Germany)};
    InternetTMCLesen(u);
  }
  QString letzterHinweis() const { return hinweise.empty() ? QString() : hinweise.back().text; }

  QTemporaryDir ordner;
  VerkehrsZustand zustand;
  SettingsArrays einstellungen;
  // The PC clock stands at 15:10, against which data from 13:10 are stale and data from 15:00 are
  // fresh.
  ManualClock uhr{QDateTime(QDate(2019, 5, 4), QTime(15, 10))};
  UnavailableClockSetter uhrSetzer;
  ClockShift pcZeit{uhr, uhrSetzer};
  std::vector<InternetHinweis> hinweise;
};

TEST_F(InternetTmcTest, MissingFileClearsTheClockUnlessForwardingIsOn) {
  zustand.empfang.uhr = {QDateTime(QDate(2019, 5, 4), QTime(13, 0), Qt::UTC), 4};
  lesen();
  EXPECT_FALSE(zustand.empfang.uhr.empfangen());
  EXPECT_EQ(zustand.empfang.internetIndex, 0);
  EXPECT_EQ(zustand.InternetTMCListe.size(), 7);
  einstellungen.EinstCheck[256] = true;
  lesen();
  EXPECT_EQ(zustand.empfang.internetIndex, 1);
  EXPECT_TRUE(hinweise.empty());
}

TEST_F(InternetTmcTest, StaleDataGiveANoticeAndNoRecords) {
  schreiben("04.05.2019 13:10:00\n8C0A00CB3298\n");
  lesen();
  EXPECT_EQ(zustand.InternetTMCListe.size(), 7);
  ASSERT_EQ(hinweise.size(), 1u);
  EXPECT_EQ(hinweise[0].text, QStringLiteral("Internet - Daten zu alt, von 13:10 Uhr"));
  EXPECT_EQ(hinweise[0].kategorie, 3);
  EXPECT_EQ(zustand.empfang.internetIndex, 0);
  // With an RDS clock the data are fresh until five minutes before its local time.
  zustand.empfang.uhr = {QDateTime(QDate(2019, 5, 4), QTime(11, 14), Qt::UTC), 4};
  // The clock gives 11:14 UTC plus 4 half hours, so 13:14; data from 13:10 are four minutes old
  // and their one record joins the seven entries.
  lesen();
  EXPECT_EQ(zustand.InternetTMCListe.size(), 8);
}

TEST_F(InternetTmcTest, ThreeLinesGiveTenAndTheFlagDecidesForwarding) {
  struct Fall {
    QByteArray flagge;
    bool weiter256, check254;
    QString letzter;
  };
  // 49 and 48 are the codes of '1' and '0'. An unreadable or absent flag reports an error yet
  // leaves check 256 on and check 254 off.
  const Fall faelle[] = {{"49", true, true, QStringLiteral("Staudaten von 15:00 Uhr - 10 OK")},
                         {"48", false, false, QStringLiteral("Internet TMC Weitergabe AUS")},
                         {"4x", true, false, QStringLiteral("Internet - Error(13)")},
                         {"", true, false, QStringLiteral("Internet - Error(13)")}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.flagge.toStdString());
    // One fixture serves all four cases, so the checks a previous case switched must be set back.
    einstellungen.EinstCheck[256] = true;
    einstellungen.EinstCheck[254] = false;
    hinweise.clear();
    schreiben("2019-05-04 15:00:00\r\n8C0A00CB3298" + f.flagge + "\r\n8C0A00CB3299\r\n8C0A00CB329A\r\n");
    lesen();
    EXPECT_EQ(zustand.InternetTMCListe.size(), 10);
    EXPECT_EQ(hinweise.front().text, QStringLiteral("Staudaten von 15:00 Uhr - 10 OK"));
    EXPECT_EQ(letzterHinweis(), f.letzter);
    EXPECT_EQ(einstellungen.EinstCheck[256], f.weiter256);
    EXPECT_EQ(einstellungen.EinstCheck[254], f.check254);
    EXPECT_EQ(zustand.empfang.internetIndex, 1);
    // Header records take 1 to 6, so the third data line lands at index 9, wrapped in 3F bytes
    // behind PI D111.
    EXPECT_EQ(zustand.InternetTMCListe[9], QByteArray::fromHex("3FD1118C0A00CB329A3F"));
  }
}

TEST_F(InternetTmcTest, DateFormsAndBadLines) {
  const QLocale deutsch(QLocale::German, QLocale::Germany);
  for (const QByteArray& zeile : {QByteArray("04.05.19 15:00"), QByteArray("2019-05-04 15:00:00"),
                                 QByteArray("04.05.2019 15:00:00")}) {
    // XYZ and the eleven-digit line are skipped, so the third line supplies both the only record
    // and the flag, 49 being '1'.
    const InternetTmcDatei d = internetTmcDateiLesen(zeile + "\nXYZ\n8C0A00CB329\n8C0A00CB329849\n", deutsch);
    EXPECT_EQ(d.zeit, QDateTime(QDate(2019, 5, 4), QTime(15, 0))) << zeile.toStdString();
    ASSERT_EQ(d.saetze.size(), 1);
    EXPECT_EQ(d.flagge, '1');
  }
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(internetTmcDateiLesen("5/4/19 3:00 PM\n", us).zeit, QDateTime(QDate(2019, 5, 4), QTime(15, 0)));
  EXPECT_FALSE(internetTmcDateiLesen("gestern\n8C0A00CB3298\n", deutsch).zeit.isValid());
  EXPECT_FALSE(internetTmcDateiLesen("", deutsch).zeit.isValid());

  schreiben("gestern\n8C0A00CB3298\n");
  zustand.empfang.internetIndex = 5;
  lesen();
  EXPECT_EQ(letzterHinweis(), QStringLiteral("Internet - Error(13)"));
  // An unreadable time leaves a running replay where it stood instead of clearing its index.
  EXPECT_EQ(zustand.empfang.internetIndex, 5);
}

TEST_F(InternetTmcTest, FileWithoutDataLinesSwitchesForwardingOff) {
  einstellungen.EinstCheck[256] = einstellungen.EinstCheck[257] = einstellungen.EinstCheck[254] = true;
  schreiben("2019-05-04 15:00:00\n");
  lesen();
  // The count in the notice is the queue size, so a file without data still reports 7.
  EXPECT_EQ(hinweise.front().text, QStringLiteral("Staudaten von 15:00 Uhr - 7 OK"));
  EXPECT_FALSE(einstellungen.EinstCheck[256] || einstellungen.EinstCheck[257] || einstellungen.EinstCheck[254]);
}

TEST(InternetTmcKopf, HeaderAnnouncesTheStationInternetWithTable1) {
  testing::TmcAuswertungsStand t;
  t.zustand.empfang.internetIndex = 1;
  // The first header record is ignored for the table because its C has bit 14 set; the second sets
  // table 1, and the fourth name segment completes the name.
  for (const QByteArray& satz : internetTmcKopf()) t.empfangen(satz, TmcQuelle::Internet);
  EXPECT_EQ(rdsText(t.sender().name), QStringLiteral("INTERNET"));
  EXPECT_EQ(t.sender().tabellenNummer, 1);
  EXPECT_EQ(t.sender().tmc, 1);
  EXPECT_EQ(t.sender().piSender, QStringLiteral("11"));
}

// The 4A and 8A groups of a capture as an internet traffic file.
QByteArray internetDateiAus(const std::vector<testing::CaptureSatz>& saetze) {
  QByteArray text = "2019-05-04 15:05:00\n";
  bool erste = true;
  for (const testing::CaptureSatz& s : saetze) {
    const RdsGruppe g = *RdsGruppe::ausSatz(s.satz);
    if ((g.typ() != 4 && g.typ() != 8) || g.version() != 0) continue;
    // Bytes 3 to 8 are blocks B, C and D; block A is dropped because the reader puts in its own
    // PI. 49 on the first line alone keeps forwarding on.
    text += s.satz.mid(3, 6).toHex().toUpper() + (erste ? "49" : "") + "\n";
    erste = false;
  }
  return text;
}

TEST(InternetTmcWiedergabe, CaptureReplayedFromTheFileStoresTheSameSingleGroupMessages) {
  KORVIAN_NEED_SHARED_DATA("rds/D311_-_2019-05-04_15-05-13.spy");
  const auto saetze = testing::captureLesen(QStringLiteral("D311_-_2019-05-04_15-05-13.spy"));
  ASSERT_FALSE(saetze.empty());
  testing::TmcCaptureWiedergabe empfaenger;
  for (const testing::CaptureSatz& s : saetze) empfaenger.empfangen(s.satz, s.zeit);

  testing::TmcCaptureWiedergabe internet;
  const QString pfad = programPath(internet.u.ordner.path(), QStringLiteral("\\Data\\TMC\\TMCInternet.dat"));
  QDir().mkpath(QFileInfo(pfad).path());
  testing::writeFile(pfad, internetDateiAus(saetze));
  QDateTime jetzt(QDate(2019, 5, 4), QTime(15, 5, 30));
  internet.u.uhr.jetzt = jetzt;
  std::vector<QString> hinweise;
  InternetTmcUmgebung umgebung{internet.zustand, internet.u.einstellungen, internet.u.pcZeit,
                               [&hinweise](const QString& text, int, bool, int) { hinweise.push_back(text); },
                               internet.u.ordner.path(), QLocale(QLocale::German, QLocale::Germany)};
  InternetTMCLesen(umgebung);
  ASSERT_FALSE(hinweise.empty());
  ASSERT_TRUE(hinweise.front().endsWith(QStringLiteral(" OK"))) << hinweise.front().toStdString();
  // A reference, because the index lives in the shared state where the decoder reads it.
  int& index = internet.zustand.empfang.internetIndex;
  const QList<QByteArray>& liste = internet.zustand.InternetTMCListe;
  while (index > 0 && index < liste.size()) {
    for (int i = 0; i < 3 && index > 0 && index < liste.size(); ++i) {
      const QByteArray satz = liste[index];
      // The index moves on before decoding, so it is already one above the record being handled.
      ++index;
      internet.empfangen(satz, jetzt, TmcQuelle::Internet);
    }
    jetzt = jetzt.addSecs(1);
  }
  // Equality shows that the queue ran out, not that an index of 0 stopped the replay.
  EXPECT_EQ(index, liste.size());
  const auto erwartet = testing::einzelmeldungenNachUhr(saetze);
  ASSERT_FALSE(erwartet.empty());
  for (const auto& m : erwartet) {
    const Meldung* e = internet.eintrag(m.ort, m.richtung);
    const Meldung* r = empfaenger.eintrag(m.ort, m.richtung);
    ASSERT_TRUE(e && r) << m.ereignis << " at " << m.ort;
    EXPECT_EQ(e->EventCode, r->EventCode) << m.ort;
  }
  EXPECT_EQ(internet.eintrag(12952, 1)->EventCode, 211);
}

}  // namespace
}  // namespace korvian

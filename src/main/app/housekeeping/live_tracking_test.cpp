/*
 * Runs live tracking against a local HTTP server that serves two script files from a temporary
 * folder and logs each request. The fixture fills settings, texts and a fix; send() then calls
 * GPS_Tracking, and the tests compare the logged requests, the notices and the lines left in
 * Log/Tracking.csv. An asynchronous send returns before its answer is handled, so waitForNotices()
 * has to come before those checks. The manual clock moves only when a test advances it, which
 * keeps the 10:00:00 in the notices fixed.
 */
#include "main/app/housekeeping/live_tracking.h"

#include "common/run/clock.h"
#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "download/testing/local_servers.h"
#include "download/web_download.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/app/housekeeping/testing/recording_windows.h"
#include "main/shell/internet/internet_transfers.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Unencoded, the & would end the value and the # would start the fragment; the space and the
// two-byte ä need encoding too.
constexpr char kPasswort[] = "p&ss#w+rd ä";

class FakeTrackingFenster final : public TrackingFenster {
 public:
  bool trackingAktiv() const override { return aktiv; }
  bool InternetVerbunden() override { return verbunden; }
  void pause(int ms) override { pausen.append(ms); }
  void debug(const QString& zeile) override { debugZeilen.append(zeile); }
  QString trackingServer() const override { return server; }
  bool aktiv = true;
  bool verbunden = true;
  QString server;
  QList<int> pausen;
  QStringList debugZeilen;
};

class LiveTrackingTest : public ::testing::Test {
 protected:
  // Sets up the online case; the batch tests turn EinstCheck[155] on themselves. The interval of
  // 300 counts seconds, as IntervalIsStrict shows.
  LiveTrackingTest() {
    takeDialogDefaults(settings_);
    settings_.EinstWerte[1][256] = "user";
    settings_.EinstWerte[1][257] = QString::fromUtf8(kPasswort);
    settings_.EinstWerte[1][258] = "300";
    settings_.EinstWerte[1][260] = "20";
    settings_.EinstCheck[156] = true;
    settings_.EinstCheck[155] = false;
    settings_.EinstCheck[145] = false;
    auto& t = vorlagen_.texte.SprachTexte;
    t[47][2] = "Tracking on";
    t[48][2] = "sent";
    t[49][2] = "error";
    fix_.Breite = 52.5;
    fix_.Laenge = 13.25;
    fix_.Geschwindigkeit = 50;
    fix_.Hoehe = 34;
    QDir().mkpath(www_.filePath("tracking"));
    answer("OK");
    http_ = testing::LocalServer::http(www_.path(), log_.filePath("requests.log"));
    fenster_.server = http_->url("");
  }
  // Both scripts get the same text, so it does not matter which one a send picks. ASSERT_TRUE
  // returns from a void function, so it can stand here but not in the constructor itself.
  void answer(const QByteArray& text) {
    for (const char* script : {"tracking/tracking.php", "tracking/trackingmore.php"}) {
      QFile file(www_.filePath(script));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
    }
  }
  QStringList requests() const {
    QFile file(log_.filePath("requests.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  // QUrlQuery leaves a + as it is, so a + that comes back was not a space before.
  static QString value(const QString& request, const QString& key) {
    return QUrlQuery(QUrl(request).query()).queryItemValue(key, QUrl::FullyDecoded);
  }
  QString csv() const { return QDir(program_.path()).filePath("Log/Tracking.csv"); }
  // Appends to lines already there. The padded number goes into all three places: 1 gives
  // 10:01:00, 13.01 and 52.01. From 60 on the minutes are no real time, which marks those lines.
  void writeLines(int count, int first = 1) {
    QDir().mkpath(QDir(program_.path()).filePath("Log"));
    QFile file(csv());
    ASSERT_TRUE(file.open(QIODevice::Append));
    for (int i = first; i < first + count; ++i) {
      file.write(QStringLiteral("2026-06-15;10:%1:00;13.%1;52.%1;50;34\r\n").arg(i, 2, 10, QChar('0')).toUtf8());
    }
  }
  QStringList lines() const {
    QFile file(csv());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  // With quality 0 the call adds no line of its own, so the line counts in the batch tests stay
  // exact.
  void send(int quality = 1, bool upload = false, bool synchronous = false) {
    tracking_.GPS_Tracking({fix_, quality, false}, upload, synchronous);
  }
  // The second wait is for the download slot to be free; without it the next pass of a loop could
  // send while the slot is still held.
  bool waitForNotices(int count) {
    return testing::waitUntil([&] { return hinweise_.zeilen.size() >= count; }) &&
           testing::waitUntil([&] { return transfers_.heldObject(DownloadSlot::EventDownload2) == nullptr; });
  }
  // Neither the password nor its encoded form in a notice or debug line.
  void expectPasswordNowhere() const {
    const QString klar = QString::fromUtf8(kPasswort);
    const QString kodiert = QString::fromLatin1(QUrl::toPercentEncoding(klar));
    for (const QString& zeile : hinweise_.zeilen + fenster_.debugZeilen) {
      EXPECT_FALSE(zeile.contains(klar) || zeile.contains(kodiert) || zeile.contains("PWD")) << zeile.toStdString();
    }
  }

  // Members are built in this order and destroyed in reverse: the application exists first, the
  // folders outlive the server, and tracking_ comes last because it holds references to members
  // above it.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir program_;
  QTemporaryDir www_;
  QTemporaryDir log_;
  std::unique_ptr<testing::LocalServer> http_;
  SettingsArrays settings_;
  testing::FesteVorlagen vorlagen_;
  testing::HinweisProtokoll hinweise_;
  testing::RecordingPrompts prompts_;
  InternetTransfers transfers_{[] { return std::make_unique<WebDownload>(DownloadSettings{}); }, prompts_,
                               [] { return false; }};
  ManualClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 0, 0))};
  UnavailableClockSetter setter_;
  ClockShift zeit_{clock_, setter_};
  FakeTrackingFenster fenster_;
  GpsFix fix_;
  LiveTracking tracking_{{settings_, vorlagen_, hinweise_, transfers_, zeit_, clock_, fenster_}, program_.path()};
};

TEST_F(LiveTrackingTest, OnlinePositionWithAPasswordThatNeedsEncoding) {
  send();
  // One notice comes from the send, the other from the evaluated answer.
  ASSERT_TRUE(waitForNotices(2));
  EXPECT_EQ(hinweise_.zeilen, (QStringList{"Tracking on|2|1|120", "sent - 10:00:00|2|1|120"}));
  const QStringList sent = requests();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].startsWith("/tracking/tracking.php?UserID=user&PWD=")) << sent[0].toStdString();
  EXPECT_EQ(value(sent[0], "PWD"), QString::fromUtf8(kPasswort));
  EXPECT_EQ(value(sent[0], "Lat"), "52.5");
  EXPECT_EQ(value(sent[0], "Lon"), "13.25");
  EXPECT_EQ(value(sent[0], "Speed"), "50");
  EXPECT_EQ(value(sent[0], "Height"), "34");
  EXPECT_EQ(fenster_.pausen, QList<int>{100});
  EXPECT_FALSE(QFile::exists(QDir(program_.path()).filePath("Data/Answer2.tmp")));
  expectPasswordNowhere();
}

TEST_F(LiveTrackingTest, BatchesOfTwentyAndTheRestFlag) {
  settings_.EinstCheck[155] = true;
  struct Fall {
    int lines;
    QString flag;
  };
  // Without the 20 sent lines, 25 leave 5 and expect "1", while 23 leave 3 and expect "0".
  for (const Fall& f : {Fall{25, "1"}, Fall{23, "0"}}) {
    SCOPED_TRACE(f.lines);
    QFile::remove(csv());
    QFile::remove(log_.filePath("requests.log"));
    hinweise_.zeilen.clear();
    writeLines(f.lines);
    send(0);  // no fix: the collected lines are due
    writeLines(2, 60);  // appended while the batch is on its way
    ASSERT_TRUE(waitForNotices(2));
    EXPECT_EQ(settings_.EinstWerte[0][256], f.flag);
    const QStringList sent = requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith("/tracking/trackingmore.php?")) << sent[0].toStdString();
    // Anzahl is one more than the 20 lines sent. Each list ends with a semicolon too, so 20
    // semicolons mean 20 dates.
    EXPECT_EQ(value(sent[0], "Anzahl"), "21");
    EXPECT_EQ(value(sent[0], "CDate").count(u';'), 20);
    EXPECT_TRUE(value(sent[0], "CTime").startsWith("10:01:00;10:02:00;"));
    EXPECT_TRUE(value(sent[0], "Lat").endsWith("52.20;"));
    EXPECT_EQ(value(sent[0], "PWD"), QString::fromUtf8(kPasswort));
    // Only the 20 sent lines left the file; the rest and the two new lines stay in order.
    const QStringList left = lines();
    // 25 - 20 + 2 = 7 lines, or 5 in the second case. Writing back the rest as it was read at send
    // time would lose the two new lines.
    ASSERT_EQ(left.size(), f.lines - 20 + 2);
    EXPECT_TRUE(left.first().startsWith("2026-06-15;10:21:00"));
    EXPECT_TRUE(left.last().startsWith("2026-06-15;10:61:00"));
  }
  expectPasswordNowhere();
}

TEST_F(LiveTrackingTest, AnswersInfoOtherAndNone) {
  settings_.EinstCheck[155] = true;
  struct Fall {
    QByteArray answer;  // empty: the script is missing
    QString notice;
    int linesLeft;
  };
  // An answer starting with OK clears the sent lines, and its Info text is cut at the line break,
  // so "more" is dropped. The two failures keep all 20 lines for a later try.
  const Fall faelle[] = {
      {"OK Info: see you\r\nmore", "sent - 10:00:00\r\nInfo: see you|2|1|120", 0},
      {"DENIED", "error - DENIED|3|1|120", 20},
      {"", "error (Online?)|3|1|120", 20},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.answer.toStdString());
    QFile::remove(csv());
    hinweise_.zeilen.clear();
    fenster_.debugZeilen.clear();
    if (f.answer.isEmpty()) {
      QFile::remove(www_.filePath("tracking/trackingmore.php"));
    } else {
      answer(f.answer);
    }
    writeLines(20);
    send(0);
    ASSERT_TRUE(waitForNotices(2));
    EXPECT_EQ(hinweise_.zeilen.last(), f.notice);
    EXPECT_EQ(lines().size(), f.linesLeft);
  }
  // The list is cleared on each pass, so this counts just the last case, the missing script, which
  // has to stay last.
  ASSERT_EQ(fenster_.debugZeilen.size(), 1);
  EXPECT_TRUE(fenster_.debugZeilen[0].startsWith("EXTERN Internetmodul: 2 / "));
  expectPasswordNowhere();
}

TEST_F(LiveTrackingTest, SynchronousBatchIsEvaluatedAtOnce) {
  settings_.EinstCheck[155] = true;
  writeLines(22);
  send(0, false, true);
  // No wait is needed: the answer is evaluated inside the call, so "sent" stands before "Tracking
  // on", the reverse of the asynchronous order.
  EXPECT_EQ(hinweise_.zeilen, (QStringList{"sent - 10:00:00|2|1|120", "Tracking on|2|1|120"}));
  EXPECT_EQ(lines().size(), 2);
}

TEST_F(LiveTrackingTest, WithoutAServerNothingIsSentAndLinesAreKept) {
  settings_.EinstCheck[155] = true;
  for (const QString& server : {QString(), QStringLiteral("http://example.org")}) {
    fenster_.server = server;
    hinweise_.zeilen.clear();
    fenster_.aktiv = false;  // switched off, then on again: one notice per switch-on
    // This call with tracking off rearms the notice; of the next two, the first reports and the
    // second stays silent.
    send();
    fenster_.aktiv = true;
    send();
    send();
    EXPECT_EQ(hinweise_.zeilen, (QStringList{"error (no connect)|3|1|120"}));
  }
  // Three calls for each of two servers give six lines.
  EXPECT_EQ(lines().size(), 6);
  EXPECT_TRUE(requests().isEmpty());
  // Without a user name nothing goes out either.
  fenster_.server = http_->url("");
  settings_.EinstWerte[1][256].clear();
  hinweise_.zeilen.clear();
  send();
  EXPECT_EQ(hinweise_.zeilen, (QStringList{"error (No User)|3|1|120"}));
}

TEST_F(LiveTrackingTest, IntervalIsStrict) {
  settings_.EinstWerte[0][258] = "0";
  // Exactly 300 s after the stored 0 nothing is due yet: the interval has to be exceeded.
  clock_.advanceMs(300000);
  tracking_.WorkTimer_Timer({fix_, 1, false});
  EXPECT_TRUE(hinweise_.zeilen.isEmpty());
  clock_.advanceMs(1000);
  tracking_.WorkTimer_Timer({fix_, 1, true});  // a log is played back: the time is taken, nothing sent
  EXPECT_EQ(settings_.EinstWerte[0][258], "301000");
  // The tick count is now 602000, 301 s after the stored 301000, so this tick sends.
  clock_.advanceMs(301000);
  tracking_.WorkTimer_Timer({fix_, 1, false});
  ASSERT_TRUE(waitForNotices(2));
  EXPECT_EQ(requests().size(), 1);
}

}  // namespace
}  // namespace korvian

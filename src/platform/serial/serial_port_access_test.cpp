/*
 * Checks the device report against a real pseudo-terminal, a child process that holds it, ordinary
 * files and a missing path. The permission rule is tested separately with made-up ids and mode
 * bits, so its result does not depend on the user running the tests.
 */
#include "platform/serial/serial_port_access.h"

#include "common/testing/event_wait.h"
#include "platform/serial/pty_port.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvian {
namespace {

TEST(SerialPortAccessTest, AnotherProcessHoldingTheDeviceIsFoundThroughTheLink) {
  QTemporaryDir ordner;
  QString fehler;
  const auto pty = PtyEndpunkt::anlegen(ordner.filePath(QStringLiteral("COM3")), &fehler);
  ASSERT_TRUE(pty) << fehler.toStdString();

  // This process keeps both sides open itself; that does not count.
  SerialPortZugang zugang = serialPortZugang(pty->link());
  EXPECT_TRUE(zugang.vorhanden);
  EXPECT_TRUE(zugang.zeichengeraet);
  EXPECT_TRUE(zugang.halter.isEmpty());

  QProcess halter;
  // The slave becomes the child's standard input, so a descriptor link of the child points to the
  // same device that the COM3 link resolves to. "sleep" does not read from it and simply keeps it
  // open.
  halter.setStandardInputFile(pty->slave());
  halter.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(halter.waitForStarted(testing::eventWaitMs()));
  // The last lookup stays in `zugang`, and the checks below read it.
  EXPECT_TRUE(testing::waitUntil([&] {
    zugang = serialPortZugang(pty->link());
    return !zugang.halter.isEmpty();
  }));
  ASSERT_EQ(zugang.halter.size(), 1);
  EXPECT_EQ(zugang.halter.first().pid, halter.processId());
  EXPECT_EQ(zugang.halter.first().programm, QStringLiteral("sleep"));
  EXPECT_FALSE(zugang.gruppe.isEmpty());
  // Ends the child now instead of after its 60 seconds.
  halter.kill();
  halter.waitForFinished();
}

TEST(SerialPortAccessTest, AMissingDeviceIsReportedAsSuch) {
  const SerialPortZugang zugang = serialPortZugang(QStringLiteral("/dev/ttyUSB-not-there-42"));
  EXPECT_FALSE(zugang.vorhanden);
  EXPECT_TRUE(zugang.halter.isEmpty());
}

// A file or a folder is there but no receiver: only a character device is one.
TEST(SerialPortAccessTest, AFileOrAFolderIsNoCharacterDevice) {
  QTemporaryDir ordner;
  QFile datei(ordner.filePath(QStringLiteral("drive.log")));
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  // Both paths exist, so `vorhanden` is true and the type alone tells them from a device.
  for (const QString& pfad : {datei.fileName(), ordner.path()}) {
    const SerialPortZugang zugang = serialPortZugang(pfad);
    EXPECT_TRUE(zugang.vorhanden) << pfad.toStdString();
    EXPECT_FALSE(zugang.zeichengeraet) << pfad.toStdString();
  }
  // The flag tells the file type and no more: /dev/null is a character device without being a
  // serial port.
  EXPECT_TRUE(serialPortZugang(QStringLiteral("/dev/null")).zeichengeraet);
}

TEST(SerialPortAccessTest, ReadAndWriteFollowTheBitsThatApplyToTheUser) {
  constexpr uid_t kBesitzer = 1000;
  constexpr uid_t kAndere = 1001;
  constexpr gid_t kDialout = 20;
  // Each case sets one user against a device of owner 1000 and group 20. For "member, group read
  // only" the mode is 0646: user 1001 is in group 20, the group digit 4 lacks write, and the
  // answer is no although the digit 6 for others would allow it.
  const struct {
    const char* fall;
    mode_t modus;
    uid_t benutzer;
    QList<gid_t> gruppen;
    bool erlaubt;
  } faelle[] = {
      {"root always", 0000, 0, {0}, true},
      {"owner with rw", 0600, kBesitzer, {100}, true},
      {"owner read only", 0460, kBesitzer, {kDialout}, false},  // the owner bits decide, not the group's
      {"member of dialout", 0660, kAndere, {100, kDialout}, true},
      {"not a member", 0660, kAndere, {100}, false},
      {"member, group read only", 0646, kAndere, {kDialout}, false},
      {"others with rw", 0666, kAndere, {100}, true},
  };
  for (const auto& f : faelle) {
    // S_IFCHR is added because a mode from stat carries the file type too; it must not change the
    // answer.
    EXPECT_EQ(lesenUndSchreibenErlaubt(f.modus | S_IFCHR, kBesitzer, kDialout, f.benutzer, f.gruppen), f.erlaubt)
        << f.fall;
  }
}

}  // namespace
}  // namespace korvian

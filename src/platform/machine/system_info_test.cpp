/*
 * Tests the processor reader on files in a temporary folder, the performance classes at their
 * thresholds, and the version text from given parts and from the running machine. The fixture
 * writes a sample cpuinfo but no cpufreq data, so a test starts with the fallback clock and adds
 * cpufreq limits when it needs them.
 */
#include "platform/machine/system_info.h"

#include "common/testing/test_files.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvian::SystemAPI {
namespace {

// Two logical processors, the second one scaled down at the moment of reading.
constexpr char kCpuinfo[] =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t: Intel(R) Core(TM) i5-3320M CPU @ 2.60GHz\n"
    "cpu MHz\t\t: 1197.031\n"
    "\n"
    "processor\t: 1\n"
    "model name\t: Intel(R) Core(TM) i5-3320M CPU @ 2.60GHz\n"
    "cpu MHz\t\t: 2594.610\n"
    "\n";

class ProzessorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    quelle_.cpuinfo = dir_.filePath(QStringLiteral("cpuinfo"));
    // Only the path is set and no folder is made here, so the scan finds no processors until
    // maxFreq writes below it.
    quelle_.cpuOrdner = dir_.filePath(QStringLiteral("cpu"));
    schreiben(quelle_.cpuinfo, kCpuinfo);
  }

  void schreiben(const QString& pfad, const QByteArray& inhalt) {
    ASSERT_TRUE(testing::writeFile(pfad, inhalt));
  }

  // Takes the value as raw bytes in kHz, line end included, so the trimming in the reader is
  // tested too.
  void maxFreq(const QString& cpu, const QByteArray& kHz) {
    schreiben(quelle_.cpuOrdner + QLatin1Char('/') + cpu + QStringLiteral("/cpufreq/cpuinfo_max_freq"),
              kHz);
  }

  QTemporaryDir dir_;
  ProzessorQuelle quelle_;
};

TEST_F(ProzessorFixture, HighestCpuinfoClockWithoutCpufreq) {
  const ProzessorDaten daten = prozessorDatenLesen(quelle_);
  EXPECT_EQ(daten.name, QStringLiteral("Intel(R) Core(TM) i5-3320M CPU @ 2.60GHz"));
  // The second processor's 2594.610 is the higher value and rounds up to 2595; the first one's
  // 1197.031 must not win.
  EXPECT_EQ(daten.maxMHz, 2595);
  EXPECT_EQ(daten.anzahl, 2);
  EXPECT_EQ(CPUInfo(QStringLiteral("MHz"), quelle_), QStringLiteral("2595"));
  EXPECT_EQ(CPUInfo(QStringLiteral("AnzahlCPU"), quelle_), QStringLiteral("2"));
  // Two processors above 2200 MHz give class 0.
  EXPECT_EQ(CPUInfo(QStringLiteral("SystemMode"), quelle_), QStringLiteral("0"));
  EXPECT_EQ(CPUInfo(QStringLiteral("CPU"), quelle_), daten.name);
  EXPECT_EQ(CPUInfo(QStringLiteral("Sonstiges"), quelle_), QString());
}

TEST_F(ProzessorFixture, CpufreqMaximumWinsOverTheScaledClock) {
  maxFreq(QStringLiteral("cpu0"), "2100000\n");
  maxFreq(QStringLiteral("cpu1"), "3300000\n");
  maxFreq(QStringLiteral("cpufreq"), "9900000\n");  // not a processor folder
  // 3300000 kHz are 3300 MHz, which replaces the 2595 from cpuinfo. Had the cpufreq folder been
  // counted as a processor, the result would be 9900.
  EXPECT_EQ(prozessorDatenLesen(quelle_).maxMHz, 3300);
}

TEST_F(ProzessorFixture, MissingFilesGiveUnknownClockAndAtLeastOneProcessor) {
  ProzessorQuelle leer;
  leer.cpuinfo = dir_.filePath(QStringLiteral("fehlt"));
  leer.cpuOrdner = dir_.filePath(QStringLiteral("fehlt-auch"));
  const ProzessorDaten daten = prozessorDatenLesen(leer);
  EXPECT_EQ(daten.name, QString());
  EXPECT_EQ(daten.maxMHz, 0);
  // The count now comes from the machine running the test, so only its lower limit can be checked.
  EXPECT_GE(daten.anzahl, 1);
  // An unknown clock is reported as "0"; the empty string is kept for unknown keywords and an
  // unknown name.
  EXPECT_EQ(CPUInfo(QStringLiteral("MHz"), leer), QStringLiteral("0"));
}

// One row of the table: clock, processor count and the class expected for them.
struct ModeCase {
  int mhz;
  int cpus;
  int mode;
};

class SystemModeTable : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SystemModeTable, ClassFromClockAndCount) {
  EXPECT_EQ(SystemModeFuer(GetParam().mhz, GetParam().cpus), GetParam().mode);
}

// Pairs sit on both sides of a threshold, such as 2201 and 2200, so that swapping > and >= would
// fail. The rows with clock 0 cover an unknown clock for both branches, where 8 processors give 5
// and one gives 8.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, SystemModeTable,
    ::testing::Values(ModeCase{2201, 2, 0}, ModeCase{2200, 2, 1}, ModeCase{2001, 4, 1},
                      ModeCase{2000, 2, 3}, ModeCase{1601, 2, 3}, ModeCase{1600, 2, 5},
                      ModeCase{0, 8, 5}, ModeCase{2401, 1, 0}, ModeCase{2400, 1, 1},
                      ModeCase{2001, 1, 1}, ModeCase{2000, 1, 2}, ModeCase{1401, 1, 2},
                      ModeCase{1400, 1, 4}, ModeCase{1001, 1, 4}, ModeCase{1000, 1, 5},
                      ModeCase{801, 1, 5}, ModeCase{800, 1, 8}, ModeCase{0, 1, 8}));

TEST(WindowsVersion, TextFromNameWordSizeAndKernel) {
  EXPECT_EQ(versionsText(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), true,
                         QStringLiteral("6.1.0-28-amd64")),
            QStringLiteral("Debian GNU/Linux 12 (bookworm) 64bit (6.1) "));
  // An empty system name is replaced by "Linux", and what follows the minor version is cut off.
  EXPECT_EQ(versionsText(QString(), false, QStringLiteral("5.10.17-v7+")),
            QStringLiteral("Linux 32bit (5.10) "));
  // Without a kernel version the whole text is empty, even though the name is known.
  EXPECT_EQ(versionsText(QStringLiteral("Linux"), true, QString()), QString());
  // This machine's text ends in its word size and kernel version.
  EXPECT_THAT(WindowsVersion().toStdString(), ::testing::MatchesRegex(".+ (32|64)bit \\([0-9]+\\.[0-9]+\\) "));
}

TEST(WindowsVersion, TheClassIsOneThatDrawsTheSpeakerPictureAsFromWindows8On) {
  // Fixes the range other code may rely on: above 7 and no higher than 10. The current value sits
  // at the upper limit, so raising it fails here.
  EXPECT_GT(OSKlasse(), 7);
  EXPECT_LE(OSKlasse(), 10);
}

}  // namespace
}  // namespace korvian::SystemAPI

// The statistics window of the Extras menu on the car-PC screens after a drive replayed by a
// receiver through a pseudo-terminal: its altitudes, its title and, in English, its captions.
// The screenshots lie in screenshots/statistics/<row>/<size>/.

#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/language_menu.h"
#include "main/app/testing/small_screen_program.h"
#include "main/gps/statistics/statistics_values.h"
#include "main/gps/testing/pty_reads.h"
#include "main/gps/ui/statistics_window.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/shell/main_window/main_menus.h"

#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kStatisticsMenuItem = 5;  // "Statistik" of the Extras menu
constexpr int kGpsConnectItem = 2;      // "GPS verbinden"
constexpr int kLowestAltitude = 33, kHighestAltitude = 31;
constexpr int kChartFrame = 5;

// One second of a receiver that sends its RMC before its GGA: at `metres` with `satellites` in
// use (with three the receiver's altitude is no measurement yet).
QByteArray fixAt(int second, int metres, int satellites) {
  const QByteArray time = "1030" + QByteArray::number(second % 60).rightJustified(2, '0') + ".00";
  const QByteArray place = "4234.2100,N,00131.3000,E";
  return SystemAPI::nmeaSentence("$GPRMC," + time + ",A," + place + ",21.6,90.0,141226,,,A") +
         SystemAPI::nmeaSentence("$GPGGA," + time + ',' + place + ",1," + QByteArray::number(satellites).rightJustified(2, '0') +
                                 ",1.0," + QByteArray::number(metres) + ".0,M,49.0,M,,");
}

// A drive in the mountains: the first fixes before the receiver knows its altitude, then
// between 1050 and 1147 m.
QByteArray mountainDrive() {
  QByteArray sentences;
  int second = 0;
  for (int n = 0; n < 5; ++n) sentences += fixAt(second++, 0, 3);
  for (int n = 0; n < 15; ++n) sentences += fixAt(second++, 1050, 8);
  for (int n = 0; n < 25; ++n) sentences += fixAt(second++, 1147, 8);
  return sentences;
}

class StatisticsRows : public testing::SmallScreenProgram {
 protected:
  StatisticsRows() : SmallScreenProgram(QStringLiteral("statistics/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
    receiverOn(testing::kGpsCom);
  }

  // "Statistik" of the Extras menu, once the window manager placed it.
  Statistik* openStatistics(GPSWindow& window) {
    window.menus().click(MenuArray::MExtra, kStatisticsMenuItem);
    Statistik* statistics = nullptr;
    if (!waitUntil([&] { return (statistics = visibleWindowOf<Statistik>()) != nullptr; })) return nullptr;
    return placed(*statistics) ? statistics : nullptr;
  }
};

// A day spent between 1050 and 1147 m: the lowest altitude is 1050 m, not the 0 m of the fixes
// before the receiver knew its altitude, and the title counts "1 Tag".
TEST_P(StatisticsRows, ADayInTheMountainsShowsItsLowestAltitudeAndOneDay) {
  runOnMainWindow([&](GPSWindow& window) {
    testing::CaptureReceiver receiver(*window.values().portTable, testing::kGpsCom, mountainDrive());
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kGpsConnectItem);
    const QList<QVariant>& statistikWerte = window.values().settings.EinstSWerte;
    ASSERT_TRUE(waitUntil(
        [&] { return receiver.sent() && Statistikwert::zahl(statistikWerte.value(kHighestAltitude)) > 1140; }))
        << "the drive was not evaluated: highest " << statistikWerte.value(kHighestAltitude).toString().toStdString();
    window.menus().click(MenuArray::MGPS, kGpsConnectItem);

    Statistik* statistics = openStatistics(window);
    ASSERT_NE(statistics, nullptr) << "the Extras menu shows no statistics";
    shootScreen(QStringLiteral("Statistik"));
    EXPECT_EQ(statistics->Label(kLowestAltitude)->text(), QStringLiteral("tiefste"));
    EXPECT_EQ(statistics->Wert(kLowestAltitude)->text(), QStringLiteral("1050 m"));
    EXPECT_TRUE(statistics->Wert(kHighestAltitude)->text().startsWith(QStringLiteral("11")))
        << statistics->Wert(kHighestAltitude)->text().toStdString();
    EXPECT_TRUE(statistics->windowTitle().endsWith(QStringLiteral(" / 1 Tag"))) << statistics->windowTitle().toStdString();
    // The chart's caption counts its one day alike; the monthly and yearly times under a day
    // name no days.
    EXPECT_TRUE(statistics->Frame(kChartFrame)->title().endsWith(QStringLiteral(" / 1 Tag")))
        << statistics->Frame(kChartFrame)->title().toStdString();
    const QRegularExpression underADay(QStringLiteral("^\\d\\d:\\d\\d h$"));
    for (const int time : {17, 18, 23, 24}) {
      EXPECT_TRUE(underADay.match(statistics->Wert(time)->text()).hasMatch())
          << "Wert " << time << ": \"" << statistics->Wert(time)->text().toStdString() << "\"";
    }
    statistics->close();
  });
}

// In English every caption of the records and the altitudes stands whole beside its value.
TEST_P(StatisticsRows, TheEnglishCaptionsStandWholeBesideTheirValues) {
  runOnMainWindow([&](GPSWindow& window) {
    const int english = testing::languageItem(window.menus(), QStringLiteral("English"));
    ASSERT_GE(english, 0);
    window.menus().clickLanguage(english);
    ASSERT_TRUE(waitUntil([&] { return window.values().texts.SprachName == QLatin1String("english"); }));

    Statistik* statistics = openStatistics(window);
    ASSERT_NE(statistics, nullptr) << "the Extras menu shows no statistics";
    shootScreen(QStringLiteral("Statistics"));
    for (QLabel* caption : statistics->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Label\\d+$")))) {
      const int needed = caption->fontMetrics().horizontalAdvance(caption->text());
      EXPECT_LE(needed, caption->contentsRect().width())
          << caption->objectName().toStdString() << " \"" << caption->text().toStdString() << "\" is cut";
    }
    statistics->close();
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, StatisticsRows, ::testing::Values(QSize(800, 480)), testing::sizeName);

}  // namespace
}  // namespace korvian

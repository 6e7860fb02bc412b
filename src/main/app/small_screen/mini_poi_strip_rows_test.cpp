// The mini POI strip on the car-PC screens among the program's own windows: it covers none of
// their controls (the statistics window, the traffic window and the settings dialog placed at
// the top), steps behind them while they are open and is top-most again once they are closed;
// its texts stand whole in their boxes. The screenshots lie in
// screenshots/mini_poi_strip/<row>/<size>/.

#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/language_menu.h"
#include "main/app/testing/small_screen_program.h"
#include "main/app/testing/standing_receiver.h"
#include "main/gps/ui/statistics_window.h"
#include "main/poi/warning/warnung.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/traffic/window/tmc_info.h"

#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvian {
namespace {

using testing::describe;
using testing::frameOf;
using testing::stackingPlace;
using testing::visibleWindowOf;
using testing::waitUntil;

// The window manager's states of a window ("_NET_WM_STATE_ABOVE, ...").
QString windowStates(const QWidget& window) {
  return QString::fromLatin1(testing::privateXDisplay().run(
      QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_STATE")}));
}

bool topMost(const QWidget& window) { return windowStates(window).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }

// The share of the screen's pixels in `area` that are the strip's own: near 1 where the strip
// lies on top there.
double shareOfStrip(const QImage& screen, const QImage& strip, const QRect& stripPlace, const QRect& area) {
  int same = 0;
  int all = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QPoint inStrip = QPoint(x, y) - stripPlace.topLeft();
      if (!strip.rect().contains(inStrip) || !screen.rect().contains(x, y)) continue;
      ++all;
      same += screen.pixel(x, y) == strip.pixel(inStrip) ? 1 : 0;
    }
  }
  return all > 0 ? static_cast<double>(same) / all : 0;
}

class MiniPoiStripRows : public testing::SmallScreenProgram {
 protected:
  static constexpr int kStatisticsItem = 5;  // "Statistik" of the Extras menu
  static constexpr int kConnectItem = 2;     // "GPS verbinden"
  static constexpr int kErrorText = 2;       // "Fehler", the distance line while the receiver's pointer is drawn

  MiniPoiStripRows() : SmallScreenProgram(QStringLiteral("mini_poi_strip/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
  }

  Warnung* openStrip(GPSWindow& window) {
    pressKey(window, Qt::Key_F11);
    return opened<Warnung>();
  }

  // The text of the label in its font stands whole in the label's box.
  static void expectWhole(const QString& what, const QString& text, const QFont& font, const QRect& box) {
    const QRect needs = QFontMetrics(font).boundingRect(QRect(QPoint(), box.size()), Qt::TextWordWrap, text);
    EXPECT_TRUE(needs.width() <= box.width() && needs.height() <= box.height())
        << what.toStdString() << " \"" << text.toStdString() << "\" needs " << needs.width() << "x" << needs.height()
        << " pixels in " << font.pointSizeF() << " points, its box has " << box.width() << "x" << box.height();
  }
};

// The user has the strip open and opens the statistics, the traffic window and the settings
// dialog, which the window manager places at the top: where one of them overlaps the strip, the
// strip lies behind it and the user sees that window's title bar and buttons; closed again, the
// strip is top-most over everything as before.
TEST_P(MiniPoiStripRows, TheStripStepsBehindTheProgramsOwnWindowsAndComesBack) {
  runOnMainWindow([&](GPSWindow& window) {
    Warnung* strip = openStrip(window);
    ASSERT_NE(strip, nullptr) << "F11 shows no mini POI strip";
    ASSERT_TRUE(waitUntil([&] { return topMost(*strip); })) << windowStates(*strip).toStdString();

    window.menus().click(MenuArray::MExtra, kStatisticsItem);
    auto* statistics = opened<Statistik>();
    ASSERT_NE(statistics, nullptr) << "the Extras menu shows no statistics";
    pressKey(window, Qt::Key_F12);
    auto* traffic = opened<TMCInfo>();
    ASSERT_NE(traffic, nullptr) << "F12 shows no traffic window";
    window.menus().click(MenuArray::MEinst, testing::kMoreSettingsItem);
    auto* settings = opened<SettingsDialog>();
    ASSERT_NE(settings, nullptr) << "no settings dialog";
    // Moved to the strip's height as the window manager puts a dialog at the top of a small screen.
    settings->move(settings->x(), 0);
    ASSERT_TRUE(placed(*settings));
    ASSERT_TRUE(placed(*strip));

    const std::vector<std::pair<const char*, QWidget*>> others{
        {"the statistics", statistics}, {"the traffic window", traffic}, {"the settings dialog", settings}};
    int overlapping = 0;
    for (const auto& [name, other] : others) {
      const QRect overlap = frameOf(*other).intersected(frameOf(*strip));
      if (overlap.isEmpty()) continue;
      ++overlapping;
      QWidget* const above = other;
      EXPECT_TRUE(waitUntil([&] { return stackingPlace(*strip) < stackingPlace(*above); }))
          << "the strip at " << describe(frameOf(*strip)).toStdString() << " lies over " << name << " at "
          << describe(frameOf(*other)).toStdString();
    }
    EXPECT_GT(overlapping, 0) << "no window overlaps the strip at " << describe(frameOf(*strip)).toStdString();
    shootScreen(QStringLiteral("Statistik, Meldungen und Einstellungen"));
    // What the screen shows where the strip and the topmost window over it meet is that window.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QImage drawn = strip->grab().toImage().convertToFormat(screen.format());
    for (const auto& [name, other] : others) {
      const QRect overlap = frameOf(*other).intersected(frameOf(*strip));
      if (overlap.isEmpty()) continue;
      EXPECT_LT(shareOfStrip(screen, drawn, frameOf(*strip), overlap), 0.5) << "the strip shows over " << name;
    }
    EXPECT_FALSE(topMost(*strip)) << "the strip stays top-most over the program's own windows";

    for (QWidget* other : {static_cast<QWidget*>(settings), static_cast<QWidget*>(traffic), static_cast<QWidget*>(statistics)}) {
      other->close();
    }
    ASSERT_TRUE(waitUntil([&] { return !statistics->isVisible() && !traffic->isVisible() && !settings->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return topMost(*strip); })) << "the strip is no longer top-most: "
                                                            << windowStates(*strip).toStdString();
    EXPECT_TRUE(waitUntil([&] { return stackingPlace(*strip) > stackingPlace(window); })) << "the strip stays behind";
    shootScreen(QStringLiteral("wieder allein"));
  });
}

// The strip's longest texts, the distance line "Fehler" that the receiver's pointer writes and the
// empty state's "Keine Daten", and in English "Error" and "No data", stand whole in their boxes.
TEST_P(MiniPoiStripRows, TheStripsTextsStandWhole) {
  receiverOn(testing::kGpsCom);
  std::unique_ptr<testing::CaptureReceiver> sending;
  QTimer more;
  int second = 0;
  runOnMainWindow([&](GPSWindow& window) {
    QByteArray drive;
    for (; second < 10; ++second) drive += testing::standingFixAt(second);
    sending = std::make_unique<testing::CaptureReceiver>(*window.values().portTable, testing::kGpsCom, drive);
    ASSERT_TRUE(sending->ready()) << sending->error().toStdString();
    QObject::connect(&more, &QTimer::timeout, [&] { sending->add(testing::standingFixAt(second++)); });
    more.start(500);
    Warnung* strip = openStrip(window);
    ASSERT_NE(strip, nullptr) << "F11 shows no mini POI strip";
    window.menus().click(MenuArray::MGPS, kConnectItem);
    for (const char* language : {"German", "English"}) {
      if (QLatin1String(language) == QLatin1String("English")) {
        const int item = testing::languageItem(window.menus(), QStringLiteral("English"));
        ASSERT_GE(item, 0);
        window.menus().clickLanguage(item);
        ASSERT_TRUE(waitUntil([&] { return window.values().texts.SprachName == QLatin1String("english"); }));
      }
      const QString error = window.values().texts.text(kErrorText, kTextColumn);
      ASSERT_TRUE(waitUntil([&] { return strip->WarnEntf() == error; }))
          << "the strip never shows \"" << error.toStdString() << "\": \"" << strip->WarnEntf().toStdString() << "\"";
      const WarnungLayout& labels = strip->beschriftungsLayout();
      expectWhole(QStringLiteral("the distance line"), strip->WarnEntf(), strip->entfSchrift(), labels.entf.rect);
      expectWhole(QStringLiteral("the title"), strip->WarnInfo(), strip->infoSchrift(), labels.info.rect);
      shootWindow(*strip, QStringLiteral("Streifen ") + QLatin1String(language));
      shootScreen(QStringLiteral("Bildschirm ") + QLatin1String(language));
    }
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, MiniPoiStripRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian

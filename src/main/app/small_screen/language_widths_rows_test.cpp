// A switch of the interface's language lays the open windows out again for the texts they show
// now: with the map window open on its search page, a place typed that is nowhere, and the
// statistics, the mini POI and the traffic window open, the user switches German -> English ->
// German through the language menu and looks at the full map in English in between. Every
// caption of the map window stands whole in each language, the place list's line for "nothing
// found" speaks the language of the moment, and the other windows show whole what they showed
// whole before. The screenshots lie in screenshots/language_widths/<row>/<size>/.

#include "common/testing/whole_captions.h"
#include "main/app/testing/language_menu.h"
#include "main/app/testing/small_screen_program.h"
#include "main/gps/ui/statistics_window.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/poi/warning/warnung.h"
#include "main/shell/main_window/main_menus.h"
#include "main/traffic/window/tmc_info.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace korvian {
namespace {

using testing::cutCaptions;
using testing::waitUntil;

class LanguageWidthsRows : public testing::SmallScreenProgram {
 protected:
  static constexpr int kStatisticsItem = 5;  // "Statistik" of the Extras menu

  LanguageWidthsRows() : SmallScreenProgram(QStringLiteral("language_widths/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
  }

  // The captions of the window that do not show whole, once its pending layouts have run.
  static std::string cutOnceLaidOut(QWidget& window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return cutCaptions(window).join(u'|').toStdString();
  }

  // The whole screen once the windows have drawn what changed.
  void shootDrawn(const QString& name) const {
    QCoreApplication::processEvents();
    shootScreen(name);
  }

  // The lines of the place list, joined by "|".
  static std::string places(const QListWidget& list) {
    QStringList lines;
    for (int row = 0; row < list.count(); ++row) lines.append(list.item(row)->text());
    return lines.join(u'|').toStdString();
  }
};

TEST_P(LanguageWidthsRows, TheMapWindowShowsItsCaptionsWholeAfterEachSwitch) {
  runOnMainWindow([&](GPSWindow& window) {
    pressKey(window, Qt::Key_K);
    Zielfenster* map = opened<Zielfenster>();
    ASSERT_NE(map, nullptr) << "K shows no map window";
    auto* pages = map->findChild<QTabWidget*>(QStringLiteral("SSTab"));
    auto* place = map->findChild<QComboBox*>(QStringLiteral("SuchBox"));
    auto* placeList = map->findChild<QListWidget*>(QStringLiteral("Suchergebnis"));
    auto* start = map->findChild<QPushButton*>(QStringLiteral("Starten"));
    ASSERT_TRUE(pages != nullptr && place != nullptr && placeList != nullptr && start != nullptr);
    ASSERT_TRUE(pages->isVisible()) << "the map window opens without its search page";

    // A place that is nowhere: the list says so. Typing keeps the window on its search page.
    QTest::mouseClick(place->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(place->lineEdit(), QStringLiteral("Qxzyqw"));
    ASSERT_TRUE(waitUntil([&] { return places(*placeList) == "Keine Daten"; }))
        << "the place list shows " << places(*placeList);

    window.menus().click(MenuArray::MExtra, kStatisticsItem);
    ASSERT_NE(opened<Statistik>(), nullptr) << "the Extras menu shows no statistics";
    pressKey(window, Qt::Key_F11);
    ASSERT_NE(opened<Warnung>(), nullptr) << "F11 shows no mini POI window";
    pressKey(window, Qt::Key_F12);
    ASSERT_NE(opened<TMCInfo>(), nullptr) << "F12 shows no traffic window";
    std::map<QWidget*, QStringList> cutBefore;
    for (QWidget* other : testing::visibleWindows()) {
      if (other != map && other != &window) cutBefore[other] = cutCaptions(*other);
    }
    EXPECT_EQ(cutOnceLaidOut(*map), "");
    shootDrawn(QStringLiteral("Deutsch"));

    ASSERT_TRUE(testing::switchLanguage(window, QStringLiteral("English"), QStringLiteral("english")));
    EXPECT_EQ(places(*placeList), "No data");
    EXPECT_EQ(cutOnceLaidOut(*map), "");
    shootWindow(*map, QStringLiteral("English"));

    // The full map and back: the window lays itself out for the English captions.
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !pages->isVisible(); })) << "Start shows no full map";
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return pages->isVisible(); })) << "the full map does not lead back";
    EXPECT_EQ(cutOnceLaidOut(*map), "");
    shootDrawn(QStringLiteral("English"));

    ASSERT_TRUE(testing::switchLanguage(window, QStringLiteral("German"), QStringLiteral("german")));
    EXPECT_EQ(places(*placeList), "Keine Daten");
    EXPECT_EQ(cutOnceLaidOut(*map), "");
    for (const auto& [other, cut] : cutBefore) {
      EXPECT_TRUE(waitUntil([&, other = other, cut = cut] { return cutCaptions(*other) == cut; }))
          << other->metaObject()->className() << " cuts " << cutCaptions(*other).join(u'|').toStdString()
          << " where it cut " << cut.join(u'|').toStdString();
    }
    shootDrawn(QStringLiteral("Deutsch wieder"));
    shootWindow(*map, QStringLiteral("Deutsch wieder Kartenfenster"));
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, LanguageWidthsRows, ::testing::Values(QSize(1024, 600), QSize(800, 480)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian

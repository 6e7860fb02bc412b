// Typing into the map window's place box on the car-PC screen: the keys go to the box alone. No
// key reaches the program's shortcuts, and the window stays on its search page instead of
// switching to the full map while the user types. The screenshots lie in
// screenshots/map_place_box/<row>/<size>/.

#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/poi/warning/warnung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

class MapPlaceBoxRows : public testing::SmallScreenProgram {
 protected:
  MapPlaceBoxRows() : SmallScreenProgram(QStringLiteral("map_place_box/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
  }
};

// The map window comes up with the focus in its place box; the user types a place whose letters
// are shortcuts of the main window (K map view, A, T, V, B, M, N, H...) and F11 (the mini POI
// window): the box holds the text, no other window opens, the check boxes stay as they were and
// the window stays on its search page.
TEST_P(MapPlaceBoxRows, KeysTypedIntoThePlaceBoxStayThere) {
  runOnMainWindow([&](GPSWindow& window) {
    pressKey(window, Qt::Key_K);
    Zielfenster* map = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; })) << "K shows no map window";
    ASSERT_TRUE(placed(*map));
    auto* place = map->findChild<QComboBox*>(QStringLiteral("SuchBox"));
    auto* pages = map->findChild<QTabWidget*>(QStringLiteral("SSTab"));
    ASSERT_TRUE(place != nullptr && pages != nullptr);
    map->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(map, testing::kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return place->hasFocus(); })) << "the place box has no focus";
    const char* boxes[] = {"SKarte", "SDrehen", "ZoomAuto"};
    std::map<std::string, bool> ticked;
    for (const char* box : boxes) ticked[box] = map->findChild<QCheckBox*>(QLatin1String(box))->isChecked();
    ASSERT_TRUE(map->startTimer().isActive()) << "the switch to the full map is not pending";

    const QString typed = QStringLiteral("Kathrin Vaduz Balzers Mauren Nendeln Triesen Schaan");
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    shootScreen(QStringLiteral("Ort getippt"));

    EXPECT_EQ(place->currentText(), typed);
    EXPECT_EQ(visibleWindowOf<Warnung>(), nullptr) << "F11 in the place box opened the mini POI window";
    EXPECT_FALSE(window.menus().ticked(MenuArray::MPOI, 2));
    for (const char* box : boxes) {
      EXPECT_EQ(map->findChild<QCheckBox*>(QLatin1String(box))->isChecked(), ticked[box]) << box << " flipped";
    }
    // Typing is working on the search page: the window does not leave it for the full map.
    EXPECT_FALSE(map->startTimer().isActive()) << "the window will switch to the full map under the typing user";
    EXPECT_TRUE(pages->isVisible());
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, MapPlaceBoxRows, ::testing::Values(QSize(800, 480)), testing::sizeName);

}  // namespace
}  // namespace korvian

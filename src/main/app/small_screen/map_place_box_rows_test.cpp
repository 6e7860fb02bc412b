// Typing into the map window's place box on the car-PC screen: the keys go to the box alone. No
// key reaches the program's shortcuts, and the window stays on its search page instead of
// switching to the full map while the user types; also the first typing after a map import.
// The screenshots lie in screenshots/map_place_box/<row>/<size>/.

#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "main/app/testing/file_dialog_answer.h"
#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/poi/warning/warnung.h"
#include "main/shell/main_window/main_menus.h"
#include "platform/testing/private_x_display.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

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
    ASSERT_TRUE(QTest::qWaitForWindowActive(map, testing::eventWaitMs()));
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

// The user ticks "Karte drehen", then taps into the place box, which stops the rotation, and
// types; a tap on "Zoom +" afterwards lines the check boxes up with the window's state: the
// rotation stays off, on the box and on the map.
TEST_P(MapPlaceBoxRows, AVisitToThePlaceBoxStopsTheRotationForGood) {
  runOnMainWindow([&](GPSWindow& window) {
    pressKey(window, Qt::Key_K);
    Zielfenster* map = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; })) << "K shows no map window";
    ASSERT_TRUE(placed(*map));
    map->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(map, testing::eventWaitMs()));
    auto* place = map->findChild<QComboBox*>(QStringLiteral("SuchBox"));
    auto* rotate = map->findChild<QCheckBox*>(QStringLiteral("SDrehen"));
    QPushButton* zoomIn = nullptr;
    for (QPushButton* button : map->findChildren<QPushButton*>()) {
      if (button->text() == QLatin1String("Zoom +")) zoomIn = button;
    }
    ASSERT_TRUE(place != nullptr && rotate != nullptr && zoomIn != nullptr);

    QTest::mouseClick(rotate, Qt::LeftButton, {}, QPoint(8, rotate->height() / 2));
    ASSERT_TRUE(rotate->isChecked()) << "the tap did not tick the rotation";
    ASSERT_TRUE(map->ansicht().drehen);
    QTest::mouseClick(place->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return place->hasFocus(); })) << "the tap gave the place box no focus";
    EXPECT_FALSE(rotate->isChecked()) << "the visit to the place box left the rotation ticked";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Vaduz"));
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    shootScreen(QStringLiteral("Nach dem Zoom"));
    EXPECT_FALSE(rotate->isChecked()) << "the rotation came back on the box";
    EXPECT_FALSE(map->ansicht().drehen) << "the map goes on turning";
  });
}

// Right after a map import the user opens the map window and types a place. Each try imports
// through "Karte > Import..." and closes the import window with "Schliessen" as soon as the file
// is picked: an extract (the window only hides while the server imports), an extract cancelled
// with "Abbrechen" first, or a file that is no extract. Once the import ended the map window
// comes back with K, and the keys the user types on the keyboard land in the place box: the
// check boxes stay as they were and the window shows its search page.
TEST_P(MapPlaceBoxRows, TheFirstTypingAfterAMapImportStaysInThePlaceBox) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  const QString auszug = testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  const QString keinAuszug = home_.filePath(QStringLiteral("Notizen.osm"));
  {
    QFile datei(keinAuszug);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("Einkaufsliste: Brot, Milch\n");
  }
  enum class Ende { Laeuft, Abgebrochen, Fehler };
  constexpr int kVersuche = 10;
  const int importStepWaitMs = testing::ceilingMs(40000);  // a step of an import
  const char* boxes[] = {"SKarte", "SDrehen", "ZoomAuto"};
  runOnMainWindow([&](GPSWindow& window) {
    for (int versuch = 0; versuch < kVersuche; ++versuch) {
      SCOPED_TRACE(versuch);
      const Ende ende = versuch % 3 == 0 ? Ende::Laeuft : versuch % 3 == 1 ? Ende::Abgebrochen : Ende::Fehler;
      QPointer<QLabel> zeile;
      bool gestartet = false;
      bool zurueck = false;
      QTimer poll;
      poll.setInterval(50);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* map = visibleWindowOf<Zielfenster>();
        if (gestartet || map == nullptr || QApplication::activeModalWidget() != map || !placed(*map)) return;
        gestartet = true;
        poll.stop();
        auto* durchsuchen = map->findChild<QPushButton*>(QStringLiteral("CButton21"));
        zeile = map->findChild<QLabel*>(QStringLiteral("ImportStatus"));
        ASSERT_TRUE(durchsuchen != nullptr && zeile != nullptr);
        for (QWidget* w = durchsuchen->parentWidget(); w != nullptr; w = w->parentWidget()) {
          if (auto* seite = qobject_cast<QScrollArea*>(w)) seite->ensureWidgetVisible(durchsuchen);
        }
        {
          testing::FileDialogAnswer antwort(ende == Ende::Fehler ? keinAuszug : auszug, map);
          QTest::mouseClick(durchsuchen, Qt::LeftButton);
          EXPECT_TRUE(antwort.answered()) << antwort.others().join(u'|').toStdString();
        }
        if (ende == Ende::Abgebrochen) {
          auto* abbrechen = map->findChild<QPushButton*>(QStringLiteral("CButton23"));
          ASSERT_TRUE(waitUntil([&] { return abbrechen->isVisible(); }));
          QTest::mouseClick(abbrechen, Qt::LeftButton);
        }
        QTest::mouseClick(map->findChild<QPushButton*>(QStringLiteral("Schliessen")), Qt::LeftButton);
      });
      poll.start();
      QTimer::singleShot(0, [&] {
        window.menus().click(MenuArray::MKarte, 4);
        zurueck = true;
      });
      ASSERT_TRUE(waitUntil([&] { return zurueck; }, importStepWaitMs)) << "the import window stayed open";
      ASSERT_TRUE(gestartet) << "the map menu's import showed no map window";
      // The import ends, behind the closed window or in it before it unloaded.
      if (!zeile.isNull()) {
        ASSERT_TRUE(waitUntil([&] { return zeile.isNull() || !zeile->text().startsWith(QStringLiteral("Import l\u00E4uft")); },
                              importStepWaitMs));
      }

      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testing::eventWaitMs()));
      pressKey(window, Qt::Key_K);
      Zielfenster* map = nullptr;
      ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; })) << "K shows no map window";
      ASSERT_TRUE(placed(*map));
      ASSERT_TRUE(QTest::qWaitForWindowActive(map, testing::eventWaitMs()));
      auto* place = map->findChild<QComboBox*>(QStringLiteral("SuchBox"));
      auto* pages = map->findChild<QTabWidget*>(QStringLiteral("SSTab"));
      ASSERT_TRUE(place != nullptr && pages != nullptr);
      std::map<std::string, bool> ticked;
      for (const char* box : boxes) ticked[box] = map->findChild<QCheckBox*>(QLatin1String(box))->isChecked();
      shootScreen(QStringLiteral("Karte wieder %1").arg(versuch));

      // The user types on the keyboard, into whatever the window system gives the keys to.
      const QString typed = QStringLiteral("Kathrin Vaduz Balzers");
      testing::privateXDisplay().run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                                  QStringLiteral("30"), typed});
      EXPECT_TRUE(waitUntil([&] { return place->currentText() == typed; }))
          << "typed into " << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "nothing")
          << ", the place box holds \"" << place->currentText().toStdString() << "\"";
      shootScreen(QStringLiteral("Ort getippt %1").arg(versuch));
      for (const char* box : boxes) {
        EXPECT_EQ(map->findChild<QCheckBox*>(QLatin1String(box))->isChecked(), ticked[box]) << box << " flipped";
      }
      EXPECT_TRUE(pages->isVisible()) << "the window left its search page for the full map";
      EXPECT_EQ(pages->currentIndex(), 0) << "the window shows another page than its search page";
      map->close();
      ASSERT_TRUE(waitUntil([&] { return visibleWindowOf<Zielfenster>() == nullptr; }));
    }
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, MapPlaceBoxRows, ::testing::Values(QSize(800, 480)), testing::sizeName);

}  // namespace
}  // namespace korvian

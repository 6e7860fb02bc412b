#include "main/shell/main_window/window_values.h"

#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

const QRect kScreen(0, 0, 19200, 14400);  // 1280 x 960 pixels

class WindowValuesTest : public ::testing::Test {
 protected:
  std::unique_ptr<GPSWindow> newWindow() {
    auto window = std::make_unique<GPSWindow>(&prompts_);
    window->values().setProgrammPfad(program_.path());
    window->values().RahmenBreite = 60;
    window->values().KopfHoehe = 300;
    return window;
  }
  std::unique_ptr<GPSWindow> loadedWindow() {
    auto window = newWindow();
    RegEinlesen(*window, kScreen);
    return window;
  }
  static void store(const QString& key, const QString& name, const QString& text) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, key, name, text);
  }
  void writeIni(const QByteArray& text) {
    ASSERT_TRUE(testing::writeFile(program_.filePath("Korvian.ini"), text));
  }

  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  testing::RecordingPrompts prompts_;
};

TEST_F(WindowValuesTest, EmptyStoreKeepsTheDesign) {
  const auto design = newWindow();
  const auto loaded = loadedWindow();
  for (const WindowControl* control : design->controls()) {
    EXPECT_EQ(controlValuesOf(*loaded->control(control->objectName())), controlValuesOf(*control))
        << control->objectName().toStdString();
  }
  EXPECT_EQ(loaded->windowState(), Qt::WindowNoState);
  EXPECT_EQ(loaded->WinWidth(), design->WinWidth());
}

TEST_F(WindowValuesTest, RoundTripGivesBackFontsColoursAndGeometry) {
  {
    const auto window = loadedWindow();
    WindowControl& label = *window->control("Kilometer");
    label.setFontName("Courier New");
    label.setFontSize(13.5);
    label.setFontItalic(true);
    label.setFontUnderline(true);
    label.setForeColor(0x123456);
    label.setBackColor(0x00FF80);
    label.setBackStyle(WindowControl::kOpaque);
    label.setAutoSize(false);
    label.setAlignment(WindowControl::kCenter);
    label.Move(1515, 2430, 3000, 600);
    WindowControl& box = *window->control("Anzeige_Sats");
    box.Move(900, 450, 2400, 2700);
    box.setBackColor(0x404040);
    box.setFontStrikethru(true);
    window->MoveWindow(1500, 1200, 9000, 7500);
    writeWindowValues(*window, 52.5, 13.25);
  }
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("Kilometer"), "FontName"),
            "Courier New") << "the name set, never the installed stand-in";
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("Kilometer"), "FontSize"), "13.5");
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("Kilometer"), "FontItalic"), "-1");
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, "DezLaenge"), "13.25");
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("TrayBild"), "PosTop", "none"), "none");
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("Anzeige_Sats"), "Alignment", "none"),
            "none") << "a picture box has no alignment";

  const auto written = newWindow();  // the values the first window wrote, rebuilt by hand
  const auto loaded = loadedWindow();
  const WindowControl& label = *loaded->control("Kilometer");
  EXPECT_EQ(label.FontName(), "Courier New");
  EXPECT_DOUBLE_EQ(label.FontSize(), 13.5);
  EXPECT_TRUE(label.FontItalic());
  EXPECT_TRUE(label.FontUnderline());
  EXPECT_FALSE(label.FontBold());
  EXPECT_EQ(label.ForeColor(), 0x123456);
  EXPECT_EQ(label.BackColor(), 0x00FF80);
  EXPECT_EQ(label.BackStyle(), WindowControl::kOpaque);
  EXPECT_FALSE(label.AutoSize());
  EXPECT_EQ(label.Alignment(), WindowControl::kCenter);
  EXPECT_EQ(QRect(label.Left(), label.Top(), label.Width(), label.Height()), QRect(1515, 2430, 3000, 600));
  const WindowControl& box = *loaded->control("Anzeige_Sats");
  EXPECT_EQ(QRect(box.Left(), box.Top(), box.Width(), box.Height()), QRect(900, 450, 2400, 2700));
  EXPECT_EQ(box.BackColor(), 0x404040);
  EXPECT_TRUE(box.FontStrikethru());
  EXPECT_EQ(controlValuesOf(*loaded->control("Uhrzeit")), controlValuesOf(*written->control("Uhrzeit")));
  EXPECT_EQ(QRect(loaded->WinLeft(), loaded->WinTop(), loaded->WinWidth(), loaded->WinHeight()),
            QRect(1500, 1200, 9000, 7500));
}

TEST_F(WindowValuesTest, WindowResizedSinceTheLastLayoutKeepsTheLayoutsSize) {
  const auto window = loadedWindow();
  window->values().LayoutBaseWidth = 9000;
  window->values().LayoutBaseHeight = window->ScaleHeight();
  writeWindowValues(*window, 0, 0);
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("GPSWindow"), "WinWidth"),
            QString::number(window->WinWidth())) << "same inner height: the outer size";
  window->values().LayoutBaseHeight = 6000;
  writeWindowValues(*window, 0, 0);
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("GPSWindow"), "WinWidth"), "9000");
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("GPSWindow"), "WinHeight"), "6000");
}

TEST_F(WindowValuesTest, StoredSizeIsCorrectedForAnotherFrameWidth) {
  const QString key = controlValuesKey("GPSWindow");
  store(key, "WinWidth", "9030");
  store(key, "WinHeight", "7050");
  store(key, "PosLeft", "600");
  store(key, "PosTop", "600");
  store(kProgramValuesKey, "BorderWidth", "90");
  store(kProgramValuesKey, "OrgCapHeight", "300");
  const auto window = loadedWindow();  // current frame 60: 2 x 30 twips less
  EXPECT_EQ(window->WinWidth(), 8970);
  EXPECT_EQ(window->WinHeight(), 6990);

  store(kProgramValuesKey, "BorderWidth", "60");
  store(kProgramValuesKey, "OrgCapHeight", "240");  // the title bar grew by 60 twips
  EXPECT_EQ(loadedWindow()->WinHeight(), 7110);
}

TEST_F(WindowValuesTest, WindowSavedOffTheScreenComesBack) {
  const QString key = controlValuesKey("GPSWindow");
  store(key, "WinWidth", "9000");
  store(key, "WinHeight", "6000");
  const struct {
    int left, top, expectedLeft, expectedTop;
  } cases[] = {
      {30000, 600, 19200 - 9000, 600},   // on a monitor that is gone (right)
      {-8700, 600, 19200 - 9000, 600},   // less than 500 twips show on the left
      {600, 14100, 600, 14400 - 6000},   // below the bottom edge
      {600, 600, 600, 600},              // fully visible: unchanged
      {600, -3000, 600, 0},              // above the top, though most of it shows
      {-300, 600, 0, 600},               // left of the left edge, though most of it shows
  };
  for (const auto& c : cases) {
    store(key, "PosLeft", QString::number(c.left));
    store(key, "PosTop", QString::number(c.top));
    const auto window = loadedWindow();
    EXPECT_EQ(window->WinLeft(), c.expectedLeft) << c.left;
    EXPECT_EQ(window->WinTop(), c.expectedTop) << c.top;
  }
}

// A size of 0 (saved once by a start on a too small screen) must not start the window unseen,
// and a window larger than the screen shrinks to it.
TEST_F(WindowValuesTest, StoredSizeOfNothingOrBeyondTheScreenFitsTheScreen) {
  const QString key = controlValuesKey("GPSWindow");
  const int designWidth = newWindow()->WinWidth();
  const int designHeight = newWindow()->WinHeight();
  const struct {
    const char* width;
    const char* height;
    QSize expected;
  } cases[] = {
      {"0", "0", QSize(designWidth, designHeight)},
      {"0", "6000", QSize(designWidth, 6000)},
      {"30000", "20000", QSize(19200, 14400)},
      {"9000", "6000", QSize(9000, 6000)},
  };
  store(key, "PosLeft", "0");
  store(key, "PosTop", "0");
  for (const auto& c : cases) {
    store(key, "WinWidth", c.width);
    store(key, "WinHeight", c.height);
    const auto window = loadedWindow();
    EXPECT_EQ(QSize(window->WinWidth(), window->WinHeight()), c.expected) << c.width << "x" << c.height;
    EXPECT_TRUE(kScreen.contains(QRect(window->WinLeft(), window->WinTop(), window->WinWidth(), window->WinHeight())));
  }
}

TEST_F(WindowValuesTest, AWindowShrunkToNothingKeepsTheSizeSavedBefore) {
  const QString key = controlValuesKey("GPSWindow");
  store(key, "WinWidth", "9000");
  store(key, "WinHeight", "6000");
  const auto window = loadedWindow();
  window->values().LayoutBaseWidth = 0;  // the last layout ran on an empty screen area
  window->values().LayoutBaseHeight = 5000;
  writeWindowValues(*window, 0, 0);
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, key, "WinWidth"), "9000");
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, key, "WinHeight"), "6000");
}

TEST_F(WindowValuesTest, MaximisedStateIgnoresTheWindowsOwnValuesButNotTheControls) {
  store(kProgramValuesKey, "WindowState", "2");
  store(controlValuesKey("GPSWindow"), "FontName", "Courier New");
  store(controlValuesKey("GPS_Status"), "FontName", "Courier New");
  const auto window = loadedWindow();
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window->windowValues().FontName, "Arial");
  EXPECT_EQ(window->control("GPS_Status")->FontName(), "Courier New");
}

TEST_F(WindowValuesTest, StoredTextsConvertOrKeepTheProperty) {
  const QString key = controlValuesKey("Buffer");
  const struct {
    const char* bold;
    const char* size;
    bool expectedBold;
    double expectedSize;
  } cases[] = {
      {"-1", "10,5", true, 10.5},  // a size written under a decimal-comma locale
      {"0", "12.25", false, 12.25},
      {"True", "", true, 8},        // empty size: unchanged
      {"yes", "big", false, 8},     // no conversion: unchanged
  };
  for (const auto& c : cases) {
    store(key, "FontBold", c.bold);
    store(key, "FontSize", c.size);
    const auto window = loadedWindow();
    EXPECT_EQ(window->control("Buffer")->FontBold(), c.expectedBold) << c.bold;
    EXPECT_DOUBLE_EQ(window->control("Buffer")->FontSize(), c.expectedSize) << c.size;
  }
}

TEST_F(WindowValuesTest, NightAndDayTimesNeedTheFirstMonth) {
  writeIni("[Night]\r\n2=21:30\r\n3=19:00\r\n[Day]\r\n1=7:00\r\n");
  EXPECT_EQ(loadedWindow()->values().Schaltzeiten[2][1], 0.0) << "no key 1: nothing is read";

  writeIni("[Night]\r\n1=18:00\r\n2=21:30\r\n[Day]\r\n1=7:15\r\n");
  const auto window = loadedWindow();
  const auto& times = window->values().Schaltzeiten;
  EXPECT_DOUBLE_EQ(times[1][1], 18.0 / 24);
  EXPECT_DOUBLE_EQ(times[2][1], 21.5 / 24);
  EXPECT_DOUBLE_EQ(times[3][1], 20.0 / 24);  // missing: 20:00
  EXPECT_DOUBLE_EQ(times[1][2], 7.25 / 24);
  EXPECT_DOUBLE_EQ(times[12][2], 8.0 / 24);  // missing: 8:00
}

TEST_F(WindowValuesTest, AudioProgramsPositionLinkAndNavigationPrograms) {
  writeIni("[Audio_Programs]\r\nTitle3=Radio*\r\n[GPS_URL]\r\nInterval=10\r\nValues=4\r\n");
  store(kProgramValuesKey, "NavigonPfad", "/opt/navi/bin/navi.exe");
  store(kProgramValuesKey, "NavigationID", "3");
  const auto window = loadedWindow();
  const ProgramValues& values = window->values();
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(values.AudioProgramme[1][n], n == 3 ? "Radio*" : "") << n;
    EXPECT_EQ(values.AudioProgramme[2][n], "");
    EXPECT_EQ(values.AudioProgramme[3][n], "");
  }
  EXPECT_EQ(values.positionsLink.intervall, 10);
  EXPECT_EQ(values.positionsLink.werte, 4);
  EXPECT_EQ(values.positionsLink.datei, program_.path() + "/koordlnk.txt");
  EXPECT_TRUE(values.positionsLink.url.contains("latitude=#1&longitude=#2"));
  EXPECT_EQ(values.NavigonPfad, "/opt/navi/bin/");
  EXPECT_EQ(values.MapFactorPfad, "X");
  EXPECT_EQ(values.NavigationID, 3);
}

TEST_F(WindowValuesTest, RegisteredObjectsOfOtherWindowsTravelWithTheMainWindow) {
  struct TrafficLabel : StoredControlObject {
    QString storedName() const override { return "TMCInfo_Titel"; }
    ControlValues storedValues() const override { return values; }
    void applyStoredValues(const ControlValues& stored) override { values = stored; }
    ControlValues values;
  };
  TrafficLabel saved;
  saved.values.FontName = "Arial";
  saved.values.PosLeft = 450;
  saved.values.BackStyle = 0;
  {
    const auto window = loadedWindow();
    window->registerStoredObject(&saved);
    writeWindowValues(*window, 0, 0);
  }
  TrafficLabel loaded;
  loaded.values.BackStyle = 1;
  auto window = newWindow();
  window->registerStoredObject(&loaded);
  RegEinlesen(*window, kScreen);
  EXPECT_EQ(loaded.values, saved.values);
  deleteWindowValues(*window);
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("TMCInfo_Titel"), "PosLeft", "gone"), "gone");
}

TEST_F(WindowValuesTest, DeletingTheValuesBringsTheDesignBack) {
  {
    const auto window = loadedWindow();
    window->control("GPS_Status")->setFontName("Courier New");
    writeWindowValues(*window, 0, 0);
    deleteWindowValues(*window);
  }
  EXPECT_EQ(loadedWindow()->control("GPS_Status")->FontName(), "Arial");
  EXPECT_TRUE(Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey("GPSWindow"), "WinWidth").isEmpty());
}

}  // namespace
}  // namespace korvian

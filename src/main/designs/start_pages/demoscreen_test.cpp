/*
 * Opens the page window over page files and small pictures written to a temporary folder, presses
 * its controls, and checks the page, the hit areas, the drawn pixels and the settings. The window
 * runs on a real main window, whose menu handlers are replaced by recorders, while a fake host
 * supplies the screen and the kilometres. Files, settings and host values must be in place before
 * a window is opened, because each test expects them to be reflected from the first page on.
 * Scales are mostly chosen as whole numbers, so expected places can be worked out by hand.
 */
#include "main/designs/start_pages/demoscreen.h"

#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/designs/start_pages/demoscreen_host.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace korvian {
namespace {

// The inputs are public fields that a test sets before opening a window; hints and keys are
// collected for checking afterwards.
class RecordingDemoscreenHost : public DemoscreenHost {
 public:
  QRect screenArea() override { return screen; }
  void Form_KeyDown(int keyCode, int shift) override { keys.emplace_back(keyCode, shift); }
  double kilometresToday() const override { return kilometres; }
  void showTouchHint() override { ++hints; }
  const TemplateEnvironment& templates() const override { return templates_; }

  QRect screen{0, 0, 1024, 768};
  double kilometres = 0;
  int hints = 0;
  std::vector<std::pair<int, int>> keys;
  testing::FesteVorlagen templates_;
};

// Page files over tiny pictures in a program folder of the test's own, on a real main window
// whose menus record their clicks.
class DemoscreenTest : public ::testing::Test {
 protected:
  // Points the program folder at the temporary one, so that open() finds the files a test has
  // written, and fills the settings with their defaults before a test changes single ones.
  DemoscreenTest() {
    ProgramValues& values = window_.values();
    values.setProgrammPfad(folder_.path());
    takeDialogDefaults(values.settings);
    for (const MenuArray array : {MenuArray::MGPS, MenuArray::MPOI, MenuArray::MKarte, MenuArray::MLog,
                                  MenuArray::MOber, MenuArray::MEinst, MenuArray::MExtra, MenuArray::Minfo,
                                  MenuArray::MTMaus}) {
      // The handler notes DialogParameter while the command runs, because it can be back at 0 by
      // the time the press returns. The array is captured by value, as the loop variable is gone
      // when the handler runs.
      window_.menus().setClickHandler(array, [this, array](int index) {
        clicks.emplace_back(array, index);
        parameterDuringClick = window_.values().DialogParameter.toInt();
      });
    }
  }

  // A picture of one colour in Data/<mode>.
  void picture(const QString& mode, const QString& name, QSize size, QColor colour) {
    QDir().mkpath(folder_.filePath(QStringLiteral("Data/") + mode));
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // The highest JPEG quality keeps the colours close enough for the pixel checks in framed(). A
    // failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(image.save(folder_.filePath(QStringLiteral("Data/%1/%2").arg(mode, name)), "JPG", 100));
  }
  void pageFile(const QString& mode, const QString& name, const QString& text) {
    QDir().mkpath(folder_.filePath(QStringLiteral("Data/") + mode));
    QFile file(folder_.filePath(QStringLiteral("Data/%1/%2").arg(mode, name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  std::unique_ptr<Demoscreen> open(int parameter) {
    // The constructor takes the mode from this value, so it is set first: 0 opens the intro, 1 the
    // wizard, 2 the menu.
    window_.values().DialogParameter = parameter;
    return std::make_unique<Demoscreen>(window_, host_);
  }
  // Page 1 has an "on" and an "off" picture, both pressable and bound to the given value; page 2
  // has only texts. The background of 400 x 280 makes fx 2, so the pictures start at 80 and 480
  // and are 200 wide.
  void wizardFiles(const QString& value) {
    picture(QStringLiteral("Wizard"), QStringLiteral("background.jpg"), QSize(400, 280), Qt::darkBlue);
    picture(QStringLiteral("Wizard"), QStringLiteral("on.jpg"), QSize(40, 30), Qt::green);
    picture(QStringLiteral("Wizard"), QStringLiteral("off.jpg"), QSize(40, 30), Qt::gray);
    pageFile(QStringLiteral("Wizard"), QStringLiteral("Wizard.ini"),
             QStringLiteral("[1]\nTitel=Frage\nText=Eins\nValue=%1\nPIC1=on.jpg\nPIC1X=40\nPIC1Y=150\nPIC1S=100\n"
                            "Sel1=1\nPIC2=off.jpg\nPIC2X=240\nPIC2Y=150\nPIC2S=100\nSel2=1\n"
                            "[2]\nTitel=Zwei\nText=Letzte Frage\n")
                 .arg(value));
  }
  // Whether the page shows the red frame just left of the picture's hit area.
  static bool framed(const Demoscreen& screen, int area) {
    const QRect hit = screen.DImage(area).rect;
    // The hit area starts 2 pixels left of the picture, so the probe lies 6 pixels left of it,
    // within the 10 pixels the frame reaches out. Without a frame the probe meets the dark blue
    // background, whose red is near 0. The limits leave room for JPEG and smoothing.
    const QRgb probe = screen.canvas().pixel(hit.left() - 4, hit.center().y());
    return qRed(probe) > 150 && qGreen(probe) < 60 && qBlue(probe) < 60;
  }

  // Members are built in this order: the application must exist before the main window, as Qt
  // needs one for any widget, and prompts_ before window_, which receives its address. Destruction
  // runs the other way round.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir folder_;
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  RecordingDemoscreenHost host_;
  std::vector<std::pair<MenuArray, int>> clicks;
  // -1 means that no menu handler has run yet.
  int parameterDuringClick = -1;
};

// Tries three states of the folder: empty, page file only, and both files. Only the last one
// opens.
TEST_F(DemoscreenTest, AMissingPageFileOrBackgroundNeverShowsTheWindow) {
  EXPECT_TRUE(open(1)->failed());
  pageFile(QStringLiteral("Wizard"), QStringLiteral("Wizard.ini"), QStringLiteral("[1]\nText=x\n"));
  EXPECT_TRUE(open(1)->failed());
  // The name is in capitals on purpose: the window must find its background on a case-sensitive
  // file system too.
  picture(QStringLiteral("Wizard"), QStringLiteral("BACKGROUND.JPG"), QSize(40, 28), Qt::blue);
  const auto wizard = open(1);
  EXPECT_FALSE(wizard->failed());
  EXPECT_EQ(wizard->mode(), Demoscreen::Mode::Wizard);
  EXPECT_EQ(wizard->page(), 1);
  EXPECT_EQ(wizard->size(), QSize(800, 565));
  // The window is centred on the host's screen, not on the main window.
  EXPECT_EQ(wizard->geometry().center(), QRect(0, 0, 1024, 768).center());
  EXPECT_EQ(window_.values().DialogParameter.toInt(), 1);
}

TEST(DemoscreenColourTest, LongHexIsThirtyTwoBit) {
  EXPECT_EQ(Demoscreen::colour(QStringLiteral("&H00FFFF&")), 0xFFFF);
  EXPECT_EQ(Demoscreen::colour(QStringLiteral(" &HFF& ")), 0xFF);
  // Without the closing &, four hex digits are a 16-bit number, so &HFFFF is -1, while "&H00FFFF&"
  // above is 65535.
  EXPECT_EQ(Demoscreen::colour(QStringLiteral("&HFFFF")), -1);
  EXPECT_EQ(Demoscreen::colour(QStringLiteral("&H80FF0000")), static_cast<qint32>(0x80FF0000u));
  EXPECT_EQ(Demoscreen::colour(QStringLiteral("16777215")), 0xFFFFFF);
  // Too large for a double; the result is the lowest qint32.
  EXPECT_EQ(Demoscreen::colour(QStringLiteral("1e999")), std::numeric_limits<qint32>::min());
}

TEST_F(DemoscreenTest, WizardFramesTheStateOfItsCheckAndSwitchesIt) {
  wizardFiles(QStringLiteral("236"));
  window_.values().settings.EinstCheck[236] = true;
  const auto wizard = open(1);
  ASSERT_TRUE(wizard->DImage(Demoscreen::kOnPicture).visible);
  EXPECT_TRUE(framed(*wizard, Demoscreen::kOnPicture));
  EXPECT_FALSE(framed(*wizard, Demoscreen::kOffPicture));
  // One press must change the setting and draw the page again, so the frame moves to the other
  // picture.
  wizard->DImage_Click(Demoscreen::kOffPicture);
  EXPECT_FALSE(window_.values().settings.EinstCheck[236]);
  EXPECT_FALSE(framed(*wizard, Demoscreen::kOnPicture));
  EXPECT_TRUE(framed(*wizard, Demoscreen::kOffPicture));
  // 236 is bound to a check, so no menu command may run.
  EXPECT_TRUE(clicks.empty());
}

TEST_F(DemoscreenTest, AutomaticBrightnessOffEndsTheBrightnessState) {
  wizardFiles(QStringLiteral("207"));
  window_.values().settings.EinstCheck[207] = true;
  const auto wizard = open(1);
  wizard->DImage_Click(Demoscreen::kOffPicture);
  EXPECT_FALSE(window_.values().settings.EinstCheck[207]);
  // Switching check 207 off has a side effect beyond the check itself: both brightness values go
  // back to -1.
  EXPECT_EQ(window_.values().GammaStand, -1);
  EXPECT_DOUBLE_EQ(window_.values().GammaFaktor, -1);
}

// Such a page has no state of its own to set, so "on" and "off" both press the same menu item.
TEST_F(DemoscreenTest, APageBoundToAMenuItemCallsItsHandlerFromBothPictures) {
  struct Case {
    QString value;
    MenuArray array;
    int index;
  };
  for (const Case& bound : {Case{QStringLiteral("8"), MenuArray::MEinst, 8},
                            Case{QStringLiteral("104"), MenuArray::MOber, 4}}) {
    clicks.clear();
    wizardFiles(bound.value);
    const auto wizard = open(1);
    wizard->DImage_Click(Demoscreen::kOnPicture);
    wizard->DImage_Click(Demoscreen::kOffPicture);
    // Two equal entries, one for each picture: 8 presses item 8 of MEinst and 104 item 4 of MOber.
    const std::vector<std::pair<MenuArray, int>> expected(2, {bound.array, bound.index});
    EXPECT_EQ(clicks, expected) << bound.value.toStdString();
  }
}

TEST_F(DemoscreenTest, TheLastWizardPageShowsFertigAndCloses) {
  wizardFiles(QStringLiteral("0"));
  const auto wizard = open(1);
  // Shown so that the last check can tell a closed window from one that was never visible.
  wizard->show();
  EXPECT_EQ(wizard->DImage(Demoscreen::kNextButton).tag, QStringLiteral("Next"));
  // The value 0 binds the page to nothing, so a visible picture must have no frame.
  EXPECT_FALSE(wizard->DImage(Demoscreen::kOnPicture).visible && framed(*wizard, Demoscreen::kOnPicture));
  wizard->DImage_Click(Demoscreen::kNextButton);
  EXPECT_EQ(wizard->page(), 2);
  // Page 2 has a text but there is no page 3, so the forward button ends the wizard here.
  EXPECT_EQ(wizard->DImage(Demoscreen::kNextButton).tag, QStringLiteral("End"));
  EXPECT_TRUE(wizard->DImage(Demoscreen::kStartButton).visible);
  // Page 2 has no pictures; the areas of page 1 must not stay open to presses.
  EXPECT_FALSE(wizard->DImage(Demoscreen::kOnPicture).visible);
  wizard->DImage_Click(Demoscreen::kStartButton);
  EXPECT_EQ(wizard->page(), 1);
  wizard->DImage_Click(Demoscreen::kNextButton);
  // The first press leads to page 2 again, the second one closes.
  wizard->DImage_Click(Demoscreen::kNextButton);
  EXPECT_FALSE(wizard->isVisible());
}

class DemoscreenMenuTest : public DemoscreenTest {
 protected:
  DemoscreenMenuTest() {
    picture(QStringLiteral("Menu"), QStringLiteral("background.jpg"), QSize(400, 240), Qt::darkBlue);
    picture(QStringLiteral("Menu"), QStringLiteral("tile.jpg"), QSize(40, 40), Qt::yellow);
    QString menu = QStringLiteral("[General]\nRows=2\nCols=3\n[1]\n");
    // One value per tile of page 1: 0 closes, 2 opens page 2, 165 and 74 run menu commands, 250
    // and -3 do nothing.
    const QStringList values{"0", "2", "165", "74", "250", "-3"};
    for (int n = 1; n <= values.size(); ++n) {
      menu += QStringLiteral("PIC%1=tile.jpg\nPIC%1X=%2\nPIC%1Y=%3\nPIC%1S=60\nSel%1=1\nValue%1=%4\nText%1=Eintrag\n")
                  .arg(n)
                  .arg(40 + 160 * ((n - 1) / 3))
                  .arg(10 + 75 * ((n - 1) % 3))
                  .arg(values.at(n - 1));
    }
    // A single tile without places, so it takes the defaults, among them a width of 240.
    menu += QStringLiteral("[2]\nPIC1=tile.jpg\nSel1=1\nValue1=1\n");
    pageFile(QStringLiteral("Menu"), QStringLiteral("menu.ini"), menu);
    // Twice the background's 400 x 240 in both directions, which gives a scale of exactly 2.
    window_.setGeometry(100, 100, 800, 480);
  }
  std::unique_ptr<Demoscreen> openMenu() {
    auto menu = open(2);
    menu->show();
    return menu;
  }
};

TEST_F(DemoscreenMenuTest, EqualAspectKeepsTheFullScaleAndTheGridFillsColumnsFirst) {
  const auto menu = openMenu();
  ASSERT_FALSE(menu->failed());
  EXPECT_EQ(menu->mode(), Demoscreen::Mode::Menu);
  EXPECT_DOUBLE_EQ(menu->fx(), 2.0);
  EXPECT_DOUBLE_EQ(menu->fy(), 2.0);
  EXPECT_DOUBLE_EQ(menu->f(), 2.0);
  // Tile 1 lies at 110, so its area starts at 108; tile 4 lies at 470 and its area starts at 468.
  // Tiles 1 to 3 share the first column.
  EXPECT_TRUE(menu->DImage(1).rect.left() < menu->DImage(4).rect.left());
  EXPECT_EQ(menu->DImage(1).rect.left(), menu->DImage(3).rect.left());
  EXPECT_TRUE(menu->DImage(1).rect.top() < menu->DImage(2).rect.top());
  // The page has six tiles, so area 7 has no picture behind it.
  EXPECT_FALSE(menu->DImage(7).visible);
  EXPECT_FALSE(menu->DImage(0).visible);
}

TEST_F(DemoscreenMenuTest, ValuesRunTheMenusCommands) {
  // With check 151 off, the command must see DialogParameter 0.
  window_.values().settings.EinstCheck[151] = false;
  auto menu = openMenu();
  menu->DImage_Click(3);
  // Tile 3 has the value 165, which is item 5 of MExtra.
  EXPECT_EQ(clicks, (std::vector<std::pair<MenuArray, int>>{{MenuArray::MExtra, 5}}));
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(parameterDuringClick, 0);

  // "Fenster integriert starten" marks the command as started from the menu while it runs.
  window_.values().settings.EinstCheck[151] = true;
  clicks.clear();
  menu = openMenu();
  menu->DImage_Click(4);
  EXPECT_EQ(clicks, (std::vector<std::pair<MenuArray, int>>{{MenuArray::MOber, 4}}));
  // 20 is visible only to the running command; after the press the value is 0 again.
  EXPECT_EQ(parameterDuringClick, 20);
  EXPECT_EQ(window_.values().DialogParameter.toInt(), 0);

  // Values outside the table, and negative ones, do nothing.
  clicks.clear();
  menu = openMenu();
  menu->DImage_Click(5);
  menu->DImage_Click(6);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(menu->isVisible());

  // 2 opens page 2 in the same window.
  menu->DImage_Click(2);
  EXPECT_EQ(menu->page(), 2);
  EXPECT_TRUE(menu->isVisible());
  // Page 2 has one tile, so the second area of page 1 must be gone.
  EXPECT_FALSE(menu->DImage(2).visible);
}

// The hint needs both conditions: German as the language and less than one kilometre driven today.
// Exactly 1.0 already counts as driven.
TEST_F(DemoscreenMenuTest, ValueZeroClosesWithTheTouchHintOnlyForNewGermanUsers) {
  struct Case {
    QString language;
    double kilometres;
    int hints;
  };
  for (const Case& run : {Case{QStringLiteral("german"), 0.5, 1}, Case{QStringLiteral("german"), 1.0, 0},
                          Case{QStringLiteral("english"), 0.0, 0}}) {
    host_.hints = 0;
    host_.kilometres = run.kilometres;
    window_.values().texts.SprachName = run.language;
    const auto menu = openMenu();
    menu->DImage_Click(1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(host_.hints, run.hints) << run.language.toStdString() << " " << run.kilometres;
  }
  EXPECT_TRUE(clicks.empty());
}

// A caption that names a language text: the menu open at a switch of language draws it in the
// new language, as a menu opened after the switch does.
TEST_F(DemoscreenMenuTest, ALanguageSwitchDrawsTheCaptionsOfLanguageTextsAgain) {
  constexpr int kConnect = 22;
  // Replaces the page file of the fixture before the menu opens. Text1 is a number, so the caption
  // comes from the language texts.
  pageFile(QStringLiteral("Menu"), QStringLiteral("menu.ini"),
           QStringLiteral("[General]\nRows=2\nCols=3\n[1]\nPIC1=tile.jpg\nPIC1S=120\nSel1=1\nValue1=22\nText1=%1\nTxtS1=14\n")
               .arg(kConnect));
  auto& caption = window_.values().texts.SprachTexte[kConnect][0];
  caption = QStringLiteral("&Verbinden");
  const auto menu = openMenu();
  // QImage shares its data until one side changes, so this copy keeps the old picture when the
  // menu draws again.
  const QImage german = menu->canvas();
  caption = QStringLiteral("&Connect");
  announceLanguageSwitch();
  // Checked right after the announcement, without waiting: the page must have been drawn again by
  // then.
  EXPECT_NE(menu->canvas(), german) << "the open menu keeps the caption of the language left";
  // Equality with a newly opened menu shows that nothing of the old caption is left under the new
  // one.
  EXPECT_EQ(menu->canvas(), openMenu()->canvas());
  EXPECT_EQ(menu->page(), 1);
}

// The main window placed or sized again while the start menu is open over it (the window
// manager placing it at a start, the user later): the menu covers it again, on the same page,
// with its pictures fitted to the new size.
TEST_F(DemoscreenMenuTest, TheOpenMenuFollowsTheMainWindow) {
  window_.show();
  const auto menu = openMenu();
  // Goes to page 2 first, so that a menu falling back to page 1 on a move would be noticed.
  menu->DImage_Click(2);
  ASSERT_EQ(menu->page(), 2);
  const QRect before = menu->DImage(1).rect;
  // The first rectangle changes place and size, the second only the place; the menu must follow
  // both.
  for (const QRect& main : {QRect(30, 40, 400, 240), QRect(60, 20, 400, 240)}) {
    window_.setGeometry(main);
    // Waits, because the window system may apply a new geometry only after some events.
    EXPECT_TRUE(testing::waitUntil([&] { return menu->geometry() == main; }))
        << "the menu lies at " << menu->geometry().x() << "," << menu->geometry().y() << " "
        << menu->geometry().width() << "x" << menu->geometry().height();
    EXPECT_EQ(menu->canvas().size(), main.size());
    EXPECT_EQ(menu->page(), 2);
  }
  EXPECT_DOUBLE_EQ(menu->f(), 1.0);
  // The tile of page 2 has a width of 240, so its area is 2 * 244 = 488 wide at first and 244 at
  // scale 1.
  EXPECT_EQ(menu->DImage(1).rect.size(), before.size() / 2);
}

TEST_F(DemoscreenTest, IntroStepsByItsTimerUntilAPressOtherThanStart) {
  picture(QStringLiteral("Intro"), QStringLiteral("background.jpg"), QSize(80, 56), Qt::white);
  QString intro;
  for (int page = 0; page <= 7; ++page) intro += QStringLiteral("[%1]\nTitel=Seite %1\nText=Text µ %1\n").arg(page);
  pageFile(QStringLiteral("Intro"), QStringLiteral("Intro.ini"), intro);
  auto screen = open(0);
  screen->show();
  EXPECT_EQ(screen->mode(), Demoscreen::Mode::Intro);
  EXPECT_TRUE(screen->Timer_Weiter().isActive());
  // 25 seconds a page; the test calls the timer's method itself instead of waiting.
  EXPECT_EQ(screen->Timer_Weiter().interval(), 25000);
  for (int page = 1; page <= 7; ++page) {
    screen->Timer_Weiter_Timer();
    EXPECT_EQ(screen->page(), page);
  }
  // From the last page the step reaches "Start".
  screen->Timer_Weiter_Timer();
  // The eighth step, from page 7, closes the window instead of starting over at page 0.
  EXPECT_FALSE(screen->isVisible());

  screen = open(0);
  screen->show();
  screen->DImage_Click(3);
  EXPECT_EQ(screen->page(), 3);
  // Once the user picks a page, the pages no longer move on by themselves.
  EXPECT_FALSE(screen->Timer_Weiter().isActive());
  screen->DImage_Click(Demoscreen::kStartButton);
  EXPECT_FALSE(screen->isVisible());
}

// On a car-PC screen smaller than the pages, the pages shrink as a whole inside the screen and
// a press lands on the control drawn under it; Esc closes them.
TEST_F(DemoscreenTest, PagesShrinkIntoASmallScreenAndCloseOnEscape) {
  picture(QStringLiteral("Intro"), QStringLiteral("background.jpg"), QSize(80, 56), Qt::white);
  pageFile(QStringLiteral("Intro"), QStringLiteral("Intro.ini"),
           QStringLiteral("[0]\nTitel=Eins\nText=a\n[1]\nTitel=Zwei\nText=b\n[2]\nTitel=Drei\nText=c\n"));
  // The smaller ratio of screen to page decides. At 800 x 480 it is 480 / 565, about 0.85, which
  // makes the width 680; 1024 x 600 holds the full page, which is not enlarged.
  const struct {
    QRect screen;
    QSize shown;
  } cases[] = {
      {QRect(0, 0, 800, 480), QSize(680, 480)},
      {QRect(0, 0, 1024, 600), QSize(800, 565)},
      {QRect(800, 24, 800, 456), QSize(646, 456)},  // a second monitor below a panel
  };
  for (const auto& c : cases) {
    host_.screen = c.screen;
    auto screen = open(0);
    screen->show();
    EXPECT_EQ(screen->size(), c.shown) << c.screen.width() << "x" << c.screen.height();
    EXPECT_TRUE(c.screen.contains(screen->geometry())) << c.screen.width() << "x" << c.screen.height();
    // Only the shown window shrinks; the canvas and the hit areas stay in page coordinates.
    EXPECT_EQ(screen->canvas().size(), QSize(800, 565));
    testing::saveScreenshot(screen->grab().toImage(),
                            QStringLiteral("%1x%2").arg(c.screen.width()).arg(c.screen.height()));
    const QRect next = screen->DImage(Demoscreen::kNextButton).rect;
    // The area's centre is in page coordinates, so it is scaled to the point where the button
    // appears in the window.
    const QPoint shown = (QPointF(next.center()) * screen->shownScale()).toPoint();
    QTest::mouseClick(screen.get(), Qt::LeftButton, {}, shown);
    EXPECT_EQ(screen->page(), 1);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
    // Escape is handled by the page window and not passed on to the main window.
    EXPECT_TRUE(host_.keys.empty());
  }
}

}  // namespace
}  // namespace korvian

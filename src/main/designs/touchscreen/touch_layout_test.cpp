/*
 * Checks the layout reading at three levels: the converters alone, the touch form loaded from a
 * written file and the registry, and the user buttons run against a fake host. The form tests
 * write a layout file or leave it out, load the form and compare its properties. The button tests
 * compare the host's recorded calls as text, so both the calls and their order matter.
 */
#include "main/designs/touchscreen/touch_layout.h"

#include "main/designs/instrument/design_objects.h"
#include "main/designs/testing/touchscreen_fixture.h"
#include "main/designs/touchscreen/touch_user_button.h"

#include <QDir>
#include <QImage>

namespace korvian {
namespace {

using testing::FakeTouchscreenHost;
using testing::TouchscreenFixture;

// Covers both sides of the range, its two ends, texts that are no number, and the hexadecimal
// form, where "&HFF" is 255.
TEST(TouchLayout, TransparencyOutsideAByteOrNoNumberGivesTheDefault) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"300", 220}, {"-5", 220}, {"abc", 220}, {"", 220}, {"0", 0}, {"255", 255}, {"150", 150}, {"&HFF", 255}};
  for (const auto& c : cases) EXPECT_EQ(touchTransparency(QLatin1String(c.text)), c.expected) << c.text;
}

TEST(TouchLayout, BooleansAreAnyNonZeroNumber) {
  EXPECT_EQ(touchBoolean(QStringLiteral("-1")), true);
  EXPECT_EQ(touchBoolean(QStringLiteral("1")), true);
  EXPECT_EQ(touchBoolean(QStringLiteral("0")), false);
  EXPECT_EQ(touchBoolean(QStringLiteral("true")), true);
  // Nothing is a different answer from false: it lets a caller keep the value it already has.
  EXPECT_EQ(touchBoolean(QStringLiteral("bold")), std::nullopt);
}

class TouchLayoutFile : public TouchscreenFixture {};

// No layout is written here, so the general values must be the built-in ones, while the font name
// and the bold flag come from the registry. The last check shows that the transparency also
// reached the host.
TEST_F(TouchLayoutFile, WithoutAFileTheDefaultsAndTheRegistryFontHold) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QLatin1String(kTouchMenuKey), QStringLiteral("FontName"),
                            QStringLiteral("Courier New"));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QLatin1String(kTouchMenuKey), QStringLiteral("FontBold"),
                            QStringLiteral("0"));
  loader_.load(0);
  EXPECT_EQ(form().transparency(), 220);
  EXPECT_EQ(form().rows(), 12);
  EXPECT_EQ(form().highlightColour(), 65535);
  EXPECT_FALSE(form().iniLayout());
  EXPECT_EQ(form().FontName(), QStringLiteral("Courier New"));
  EXPECT_FALSE(form().FontBold());
  EXPECT_EQ(host_.alphas.value(0), 220);
}

// On is stored as "-1" or as "1", and both must read as bold. A new loader for each text makes the
// form read the registry again.
TEST_F(TouchLayoutFile, RegistryBoldOfEitherWriterIsBold) {
  for (const char* bold : {"-1", "1"}) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QLatin1String(kTouchMenuKey), QStringLiteral("FontBold"),
                              QLatin1String(bold));
    TouchscreenLoader loader(window_, host_);
    loader.load(0);
    EXPECT_TRUE(loader.form()->FontBold()) << bold;
  }
}

// Entrys=0 is refused by the reader, so the row count stays at 12 next to the replaced
// transparency.
TEST_F(TouchLayoutFile, BadGeneralValuesGiveTheDefaults) {
  for (const char* transparency : {"300", "-5", "abc"}) {
    writeLayout(QStringLiteral("[Touchscreen]\nTransparency=%1\nEntrys=0\n").arg(QLatin1String(transparency)));
    TouchscreenLoader loader(window_, host_);
    loader.load(0);
    EXPECT_EQ(loader.form()->transparency(), 220) << transparency;
    EXPECT_EQ(loader.form()->rows(), 12) << "no rows would divide the menu by zero";
  }
}

// Loads one file that touches the form and several controls. The section "[touchscreen]" and the
// key "FontSize" differ in case from the names the reader asks for, so the test also relies on
// lookups that ignore case.
TEST_F(TouchLayoutFile, TheLayoutRestylesTheFormAndItsControls) {
  QDir(program_.path()).mkpath(QStringLiteral("Data/Mine"));
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(program_.filePath(QStringLiteral("Data/Mine/handle.png"))));
  // Places and sizes are given in pixels and expected in twips at 15 to the pixel: PosTop 10 gives
  // 150, PosLeft 20 gives 300 and WinWidth 100 gives 1500. The two FontBold values use both
  // spellings of on, -1 and 1.
  writeLayout(QStringLiteral("[touchscreen]\nINIActive=1\nFontSize=14\nTransparency=200\nEntrys=8\n"
                             "ForeColor=&HFF&\nPosTop=10\nPosLeft=20\nActivColor=255\n"
                             "[T_SongText]\n"
                             "[T_Move]\nPicture=#1\\Data\\Mine\\handle.png\n"
                             "[HauptMenu]\nFontBold=-1\nForeColor=&HFF00&\nBackColor=255\nBackStyle=1\n"
                             "PosLeft=4\nPosTop=5\nWinWidth=100\nWinHeight=30\nToolTipText=Start\n"
                             "[Beenden]\nFontBold=1\nVisible=0\n"));
  window_.values().settings.EinstWerte[1][92].clear();
  // What an empty section changes: the control becomes transparent and loses its tool tip.
  loader_.load(0);
  Touchscreen& touch = form();
  EXPECT_TRUE(touch.iniLayout());
  EXPECT_EQ(touch.transparency(), 200);
  EXPECT_EQ(touch.rows(), 8);
  EXPECT_EQ(touch.buttonFontSize(), 14);
  EXPECT_EQ(touch.ForeColor(), 255) << "&HFF& is red";
  EXPECT_EQ(touch.highlightColour(), 255);
  EXPECT_EQ(values()[92], QStringLiteral("150"));
  EXPECT_EQ(values()[93], QStringLiteral("300"));
  EXPECT_EQ(touch.T_SongText().BackStyle(), WindowControl::kTransparent);
  EXPECT_TRUE(touch.T_SongText().toolTip().isEmpty());
  // The size of the saved image, 30 by 20, proves that the path was resolved and the picture
  // loaded.
  EXPECT_EQ(touch.T_Move().pixmap().size(), QSize(30, 20)) << "#1 is the program folder";
  WindowControl& main = touch.HauptMenu();
  EXPECT_TRUE(main.FontBold());
  EXPECT_EQ(main.BackColor(), 255);
  EXPECT_EQ(main.BackStyle(), WindowControl::kOpaque);
  EXPECT_EQ(main.toolTip(), QStringLiteral("Start"));
  EXPECT_EQ(main.Width(), 1500);
  EXPECT_TRUE(touch.Beenden().FontBold());
}

TEST_F(TouchLayoutFile, AnEmptySectionMakesAControlTransparentAndTakesItsToolTip) {
  writeLayout(QStringLiteral("[Touchscreen]\nINIActive=1\n[T_SongText]\n"));
  // Built directly instead of through the loader, so that the control can be changed before
  // Einst_Laden reads the file.
  Touchscreen form(window_, host_, zustand(), [] {});
  // Opaque and with a tool tip beforehand, so that a reading which skipped the empty section would
  // fail the checks below.
  form.T_SongText().setBackStyle(WindowControl::kOpaque);
  form.T_SongText().setToolTip(QStringLiteral("Titel"));
  const int left = form.T_SongText().Left();
  form.Einst_Laden();
  EXPECT_EQ(form.T_SongText().BackStyle(), WindowControl::kTransparent);
  EXPECT_TRUE(form.T_SongText().toolTip().isEmpty());
  // PosLeft is missing from the section, and a missing place keeps the current one.
  EXPECT_EQ(form.T_SongText().Left(), left);
}

// User buttons -------------------------------------------------------------------------------

class TouchUserButton : public TouchscreenFixture {
 protected:
  // Clears the recorded calls first, so the result holds those of this run alone.
  QStringList run() {
    host_.calls.clear();
    runTouchUserButton(touchLayoutFile(program_.path()), QStringLiteral("T_Extra1"), host_);
    return host_.calls;
  }
};

// Each case is the body of one button section with the host calls it must cause. A program whose
// window is not found is started, "NO" starts nothing, and GoBack brings window 77 to the front.
// Keys go to the window found once it is in front; with none found they go to whatever is in
// front, here 0.
TEST_F(TouchUserButton, FunctionsIgnoreCaseAndGoBackReturnsToTheWindowInFront) {
  host_.front = 77;
  const struct {
    const char* section;
    QStringList expected;
  } cases[] = {
      {"Function=start\nProgram=mpv /music\n", {"FensterSuchen mpv /music", "start mpv /music"}},
      {"Function=NO\nProgram=mpv\nGoBack=1\n", {"FensterSuchen mpv", "NaviVordergrund 0 -> 77"}},
      // A window command goes to the window found and stops there; without one, GoBack applies.
      {"Function=SENDMESSAGE\nKeyorValue=40001\nProgram=*Navigator*\nGoBack=1\n",
       {"FensterSuchen *Navigator*", "FensterBefehl 5 40001"}},
      {"Function=sendmessage\nKeyorValue=40001\nProgram=*Other*\nGoBack=1\n",
       {"FensterSuchen *Other*", "NaviVordergrund 0 -> 77"}},
      {"Function=sendkeys\nKeyorValue=^{F4}\nProgram=*Navigator*\n",
       {"FensterSuchen *Navigator*", "NaviVordergrund 0 -> 5", "TastenSenden ^{F4} -> 5"}},
      {"Function=SENDKEYS\nKeyorValue=abc\nProgram=*Other*\n", {"FensterSuchen *Other*", "TastenSenden abc -> 0"}},
  };
  // "*Navigator*" finds window 5; the other patterns in the cases find none and take the path
  // without a window.
  host_.matchingPattern = QStringLiteral("*Navigator*");
  host_.matchingWindow = 5;
  for (const auto& c : cases) {
    // Reset because a case may leave 5 or 77 in front, which would change the target expected in
    // the last case.
    host_.vordergrund = 0;
    writeLayout(QStringLiteral("[T_Extra1]\n") + QLatin1String(c.section));
    EXPECT_EQ(run(), c.expected) << c.section;
  }
}

// The general values of the template must equal the defaults of TouchGeneral, so a fresh
// installation looks the same with the file as without it.
TEST_F(TouchUserButton, TheShippedFileDefinesButtonsThatDoNothing) {
  QFile::copy(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Touchmenu.ini"), touchLayoutFile(program_.path()));
  const TouchGeneral general = readTouchGeneral(touchLayoutFile(program_.path()));
  EXPECT_EQ(general.transparency, 220);
  EXPECT_EQ(general.fontSize, 20);
  EXPECT_EQ(general.rows, 12);
  EXPECT_FALSE(general.layout);
  // The three buttons T_Extra1 to T_Extra3 must reach the host with no call at all, not even a
  // window search.
  for (int n = 1; n <= 3; ++n) {
    host_.calls.clear();
    runTouchUserButton(touchLayoutFile(program_.path()), QStringLiteral("T_Extra%1").arg(n), host_);
    EXPECT_TRUE(host_.calls.isEmpty()) << host_.calls.join(QLatin1Char('|')).toStdString();
  }
}

}  // namespace
}  // namespace korvian

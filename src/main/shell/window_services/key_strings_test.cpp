/*
 * Checks both halves of sending keys: how a key string is split into strokes, and which inputs
 * SyntheticInput then hands to the window system. The first test compares parsed strokes with a
 * table of expected ones. The fixture after it records inputs in a fake window system and collects
 * the requested waits instead of sleeping, so that order and delays can be compared exactly.
 */
#include "main/shell/window_services/key_strings.h"

#include "main/shell/window_services/synthetic_input.h"
#include "platform/testing/fake_window_system.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using Input = testing::FakeWindowSystem::Input;

KeyStroke key(int modifier, int control, int virtualKey, bool shift = false) {
  return {modifier, control, virtualKey, 0, shift};
}
KeyStroke character(int modifier, int control, char32_t c) { return {modifier, control, 0, c, false}; }

TEST(KeyStringsTest, NamesLettersDigitsAndModifiers) {
  // An unknown name such as {F17} still yields a stroke, with key code 0. In "{apps}{PRINT}{Tab}"
  // the two modifier names share one place, so just the later one, 44, is left on the Tab stroke.
  const std::pair<const char*, std::vector<KeyStroke>> cases[] = {
      {"{F12}", {key(0, 0, 123)}},
      {"{f12}", {key(0, 0, 123)}},
      {"{F1}{F16}{F17}", {key(0, 0, 112), key(0, 0, 127), key(0, 0, 0)}},
      {"+a", {key(16, 0, 65)}},
      {"A1", {key(0, 0, 65, true), key(0, 0, 49)}},
      {"+ab%c", {key(16, 0, 65), key(16, 0, 66), key(18, 0, 67)}},
      {"^+{ENTER}x", {key(16, 17, 13), key(16, 17, 88)}},
      {"{WIN}r", {key(91, 0, 82)}},
      {"{apps}{PRINT}{Tab}", {key(44, 0, 9)}},
      {"%{bogus}", {key(18, 0, 0)}},
      {"{bs}{BKSP}{Del}{PGDN}{ScrollLock}", {key(0, 0, 8), key(0, 0, 8), key(0, 0, 46),
                                             key(0, 0, 34), key(0, 0, 145)}},
      {".", {character(0, 0, U'.')}},
      {"+(", {character(16, 0, U'(')}},
      {"ä ", {character(0, 0, U'ä'), character(0, 0, U' ')}},
      {"{ESC", {key(0, 0, 27)}},
  };
  for (const auto& [keys, expected] : cases) {
    EXPECT_EQ(keyStrokesOf(QString::fromUtf8(keys)), expected) << keys;
  }
}

class SyntheticInputTest : public ::testing::Test {
 protected:
  static Input down(quint32 keysym) { return {Input::Key, keysym, true}; }
  static Input up(quint32 keysym) { return {Input::Key, keysym, false}; }
  testing::FakeWindowSystem display_;
  std::vector<int> waits_;
  SyntheticInput input_{display_, [this](int ms) { waits_.push_back(ms); }};
};

constexpr quint32 kShiftL = 0xffe1;
constexpr quint32 kControlL = 0xffe3;
constexpr quint32 kAltL = 0xffe9;
constexpr quint32 kTab = 0xff09;
constexpr quint32 kF12 = 0xffc9;

TEST_F(SyntheticInputTest, KeysWithModifiersAndDelay) {
  input_.TastenSenden(QStringLiteral("+{F12}A."), 20);
  // The "+" holds for all three strokes. "A" therefore gets Shift twice, once as the modifier and
  // once for the upper-case letter, around the keysym of the small letter. Each stroke is followed
  // by one wait of 20.
  const std::vector<Input> expected = {
      down(kShiftL), down(kF12), up(kF12), up(kShiftL),
      down(kShiftL), down(kShiftL), down('a'), up('a'), up(kShiftL), up(kShiftL),
      down(kShiftL), down('.'), up('.'), up(kShiftL)};
  EXPECT_EQ(display_.inputs, expected);
  EXPECT_EQ(waits_, (std::vector<int>{20, 20, 20}));
}

TEST_F(SyntheticInputTest, AnUnknownNamePressesAndReleasesTheModifiers) {
  input_.TastenSenden(QStringLiteral("^{NOKEY}"), 0);
  EXPECT_EQ(display_.inputs, (std::vector<Input>{down(kControlL), up(kControlL)}));
  // A delay of 0 does not call the wait function at all.
  EXPECT_TRUE(waits_.empty());
}

TEST_F(SyntheticInputTest, AltTabAtLeastOnce) {
  input_.AltTab(0);
  EXPECT_EQ(display_.inputs, (std::vector<Input>{down(kAltL), down(kTab), up(kTab), up(kAltL)}));
  display_.inputs.clear();
  input_.AltTab(2);
  // Alt down and up once around two Tab presses of two inputs each: 2 + 2 * 2 = 6.
  EXPECT_EQ(display_.inputs.size(), 6u);
}

TEST_F(SyntheticInputTest, ClicksByButtonAtTwipsPositions) {
  input_.Mausklick(1, 1500, 3000);
  input_.Mausklick(2, -1, -1);
  input_.Mausklick(4, -1, -1);
  input_.Mausklick(3, -1, 15);
  // At 15 twips a pixel, 1500 and 3000 become 100 and 200. With -1 for both coordinates the
  // pointer is not moved, but a single -1 does not prevent the move: -1 and 15 give 0 and 1.
  // Buttons 2 and 4 arrive as 3 and 2, and button 3 sends no click.
  const std::vector<Input> expected = {
      {Input::Move, 0, false, 100, 200}, {Input::Button, 1, true}, {Input::Button, 1, false},
      {Input::Button, 3, true},          {Input::Button, 3, false}, {Input::Button, 2, true},
      {Input::Button, 2, false},         {Input::Move, 0, false, 0, 1}};
  EXPECT_EQ(display_.inputs, expected);
}

TEST_F(SyntheticInputTest, NothingWithoutADisplay) {
  display_.display = false;
  input_.TastenSenden(QStringLiteral("abc"), 10);
  input_.AltTab(1);
  input_.Mausklick(1, 0, 0);
  EXPECT_TRUE(display_.inputs.empty());
  // Without a display the delay is skipped too, although 10 was asked for.
  EXPECT_TRUE(waits_.empty());
}

}  // namespace
}  // namespace korvian

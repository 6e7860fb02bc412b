/*
 * Checks registering, receiving and giving back hot keys against a fake window system that can
 * press a key or pretend another program holds it. The fixture collects what reaches the key
 * handler as pairs of key code and shift state.
 */
#include "main/shell/window_services/hot_keys.h"

#include "platform/testing/fake_window_system.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

constexpr quint32 kF6 = 0xffc3;
constexpr quint32 kKeysymF11 = 0xffc8;
constexpr quint32 kKeysymF12 = 0xffc9;

class HotKeysTest : public ::testing::Test {
 protected:
  HotKeysTest() {
    targets_.keyDown = [this](int key, int shift) { received_.emplace_back(key, shift); };
  }
  testing::FakeWindowSystem display_;
  WindowServiceTargets targets_;
  std::vector<std::pair<int, int>> received_;
  // Declared last and so destroyed first: its destructor still calls into display_.
  HotKeys hotKeys_{targets_, display_};
};

TEST_F(HotKeysTest, AKeyPressAnywhereReachesTheKeyHandlerWithoutShift) {
  display_.heldElsewhere.insert(kKeysymF11);
  hotKeys_.AddHotKey(117);
  hotKeys_.AddHotKey(122);  // another program holds F11
  hotKeys_.AddHotKey(123);
  // AddHotKey does not search its table for duplicates; the code stays single because the second
  // grab is refused.
  hotKeys_.AddHotKey(117);  // registered already
  EXPECT_EQ(hotKeys_.keyCodes(), (std::vector<int>{117, 123}));
  EXPECT_TRUE(display_.pressKeyAnywhere(kF6));
  EXPECT_TRUE(display_.pressKeyAnywhere(kKeysymF12));
  EXPECT_EQ(received_, (std::vector<std::pair<int, int>>{{117, 0}, {123, 0}}));
}

TEST_F(HotKeysTest, RemovedKeysGoBackAndCanBeAddedAgain) {
  hotKeys_.AddHotKey(117);
  hotKeys_.RemoveHotKeys();
  EXPECT_TRUE(display_.grabbed.empty());
  EXPECT_FALSE(display_.pressKeyAnywhere(kF6));
  EXPECT_TRUE(hotKeys_.keyCodes().empty());
  // Removal cleared the installed mark, so this call sets the handler again.
  hotKeys_.AddHotKey(117);
  EXPECT_TRUE(display_.pressKeyAnywhere(kF6));
  EXPECT_EQ(received_.size(), 1u);
}

TEST_F(HotKeysTest, NothingWithoutADisplay) {
  display_.display = false;
  hotKeys_.AddHotKey(117);
  EXPECT_TRUE(hotKeys_.keyCodes().empty());
  // No grab succeeded, so no handler was installed and this returns at once.
  hotKeys_.RemoveHotKeys();
}

}  // namespace
}  // namespace korvian

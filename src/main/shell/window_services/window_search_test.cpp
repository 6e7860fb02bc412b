/*
 * Fills a fake window layer with titles and checks which window or kind the searches return. The
 * order of the add calls is the order of the list, topmost first, and handles are chosen by hand
 * so that a result shows which window was taken.
 */
#include "main/shell/window_services/window_search.h"

#include "platform/testing/fake_window_system.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

class WindowSearchTest : public ::testing::Test {
 protected:
  void add(WindowHandle handle, const char* title, bool hasParent = false) {
    display_.windows.push_back({handle, QString::fromUtf8(title), hasParent});
  }
  testing::FakeWindowSystem display_;
};

TEST_F(WindowSearchTest, TopmostMatchInEitherCaseMode) {
  add(1, "Dialog of Sygic", true);
  add(2, "");
  add(3, "Sygic Drive");
  add(4, "sygic maps");
  // Window 1 has a parent and window 2 no title, so the third is the first candidate.
  EXPECT_EQ(SystemAPI::FensterSuchen(display_, QStringLiteral("*sygic*"), 0), 3u);
  EXPECT_EQ(SystemAPI::FensterSuchen(display_, QStringLiteral("*sygic*"), kCaseSensitive), 4u);
  EXPECT_EQ(SystemAPI::FensterSuchen(display_, QStringLiteral("Sygic*"), kCaseSensitive), 3u);
  EXPECT_EQ(SystemAPI::FensterSuchen(display_, QStringLiteral("*Mobile*"), 0), 0u);
}

TEST_F(WindowSearchTest, TheEarlierPatternDecides) {
  add(10, "Travelbook 2");     // pattern 10, kind 2
  add(11, "RC-Win Navigation");  // pattern 2, kind 8
  // Window 10 stands higher, but "*RC-Win*" comes earlier in the table than "*Travelbook*".
  EXPECT_EQ(SystemAPI::NaviFensterSuchen(display_, 0), 8u);
  EXPECT_EQ(SystemAPI::NaviFensterSuchen(display_, kWindowWanted), 11u);
  EXPECT_EQ(display_.listReads, 2);  // once per call
}

TEST_F(WindowSearchTest, OrdinaryTitlesAreNoNavigationProgram) {
  add(1, "Preferences");
  add(2, "Services");
  add(3, "Indigo Editor");
  add(4, "navigator settings");
  // The titles hold "ces", "igo" and "navigator" only in letter cases that the case-sensitive
  // patterns refuse.
  EXPECT_EQ(SystemAPI::NaviFensterSuchen(display_, 0), 0u);
  EXPECT_EQ(SystemAPI::NaviFensterSuchen(display_, kWindowWanted), 0u);
  add(5, "iGo Primo");
  // This 5 is the kind of "*iGo*", which here equals the window's handle.
  EXPECT_EQ(SystemAPI::NaviFensterSuchen(display_, 0), 5u);
}

TEST_F(WindowSearchTest, KindsOfTheTable) {
  // "Navigator 15" misses the exact pattern and falls to "*Navigator*", kind 5, while
  // "MobileNavigator" is caught by its own pattern before that one.
  const std::pair<const char*, int> cases[] = {
      {"Navigator", 9},     {"Navigator 15", 5}, {"AUTOMAPA", 7},      {"Garmin Mobile PC", 6},
      {"MobileNavigator", 3}, {"nck", 4},        {"my NavigatoR", 4},  {"Navibook", 2},
      {"CES V3", 1},        {"InCar Terminal", 1},
  };
  for (const auto& [title, kind] : cases) {
    display_.windows = {{7, QString::fromUtf8(title), false}};
    EXPECT_EQ(SystemAPI::NaviFensterSuchen(display_, 0), static_cast<WindowHandle>(kind)) << title;
  }
  EXPECT_EQ(naviMusterTabelle().size(), 22u);
}

TEST_F(WindowSearchTest, NoDisplayFindsNothing) {
  add(1, "Navigator");
  // The listed window must stay unfound even for "*".
  display_.display = false;
  EXPECT_EQ(SystemAPI::FensterSuchen(display_, QStringLiteral("*"), 0), 0u);
  EXPECT_EQ(SystemAPI::NaviFensterSuchen(display_, 0), 0u);
}

}  // namespace
}  // namespace korvian

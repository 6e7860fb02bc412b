/*
 * Finds windows by title pattern, either one the caller gives or those of a fixed table of
 * navigation programs. Both searches share one matching loop over the window list and return the
 * first hit, so list order decides between windows that match the same pattern.
 */
#include "main/shell/window_services/window_search.h"

#include "main/shell/window_services/title_pattern.h"

#include <vector>

namespace korvian {
namespace {

// "*iGo*" and "*CES*" compare with case: in upper case they would take ordinary titles
// ("Indigo", "Preferences") for a navigation program.
constexpr NaviMuster kNaviMuster[] = {
    {"*NavigatoR*", true, 4},       {"*RC-Win*", false, 8},         {"Navigator", true, 9},
    {"*AutoMapa*", false, 7},       {"Garmin Mobile PC*", false, 6}, {"*iGo*", true, 5},
    {"*MobileNavigator*", false, 3}, {"*NCK*", false, 4},            {"*Navigator*", true, 5},
    {"*Travelbook*", false, 2},     {"*Navibook*", false, 2},       {"*Touratech*", false, 5},
    {"*Sygic*", false, 5},          {"*NaviPC*", false, 1},         {"*ViaMichelin*", false, 1},
    {"*Alturion*", false, 1},       {"*AutoRoute*", false, 1},      {"*RoadScout*", false, 1},
    {"*Destinator*", false, 1},     {"*cPOS*", false, 1},           {"*CES*", true, 1},
    {"*inCar Terminal*", false, 1},
};

WindowHandle firstMatch(const std::vector<ClientWindow>& windows, const QString& pattern,
                        int mode) {
  const QString wanted = mode == kCaseSensitive ? pattern : pattern.toUpper();
  for (const ClientWindow& window : windows) {
    // Skipped before matching, so even the pattern "*" cannot return a child or untitled window.
    if (window.hasParent || window.title.isEmpty()) continue;
    const QString title = mode == 0 ? window.title.toUpper() : window.title;
    if (titleMatches(title, wanted)) return window.handle;
  }
  return 0;
}

}  // namespace

std::span<const NaviMuster> naviMusterTabelle() { return kNaviMuster; }

namespace SystemAPI {

WindowHandle FensterSuchen(const WindowSystem& windows, const QString& pattern, int mode) {
  return firstMatch(windows.clientWindows(), pattern, mode);
}

WindowHandle NaviFensterSuchen(const WindowSystem& windows, int mode) {
  const std::vector<ClientWindow> list = windows.clientWindows();
  // Patterns form the outer loop, so an early pattern beats a window higher in the list. The order
  // also settles overlaps: the exact "Navigator" gives 9 before "*Navigator*" could give 5.
  for (const NaviMuster& muster : kNaviMuster) {
    const WindowHandle found = firstMatch(list, QString::fromLatin1(muster.pattern),
                                          muster.caseSensitive ? kCaseSensitive : 0);
    // Kind and window share one return type. The table's kinds run from 1 to 9, which leaves 0
    // free for nothing found.
    if (found != 0) return mode == kWindowWanted ? found : static_cast<WindowHandle>(muster.kind);
  }
  return 0;
}

}  // namespace SystemAPI
}  // namespace korvian

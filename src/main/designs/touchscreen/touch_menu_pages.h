#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korvian {

class MainMenus;
struct LanguageTexts;
struct SettingsArrays;
enum class MenuArray;

// The pages of the touch menu: a page mirrors one menu of the main window (0 the menu bar, 20
// GPS, 30 POI, 40 map, 50 recording, 70 design, 130 settings, 160 Extras, 170 Info, 190 label
// format); the button of item i of a page is number page + i. Page 200 is the start page.
inline constexpr int kTouchStartPage = 200;
std::optional<MenuArray> touchPageMenu(int page);
// The pages in the order they are laid out.
const QList<int>& touchPages();

// One button of the touch menu.
struct TouchMenuButton {
  int index = 0;   // page + item, 201..210 on the start page
  int page = 0;
  bool right = false;
  int row = 1;     // counted from 1 per page
  QString caption;  // with "&" and the appended blank
  bool highlighted = false;
  bool enabled = true;
};

// What the start page and the pages read besides the menus.
struct TouchMenuSources {
  const MainMenus& menus;
  const SettingsArrays& settings;
  const LanguageTexts& texts;
  bool embedded = false;
  bool gpsLoopRuns = false;
  // The file description of a start program; empty when it has none.
  std::function<QString(const QString& file)> description;
};

// The buttons of the left and right page: each existing, visible item whose caption is not "-"
// (the design page also needs an enabled item and never shows item 20; the settings page shows
// only item 0 and items from 7 on but 18). A page named on both sides is laid out once, on the
// right. `mainHidden`: the main menu is hidden (start page row 205 connects then).
QList<TouchMenuButton> touchMenuButtons(const TouchMenuSources& sources, int left, int right, bool mainHidden);

// A start program's row caption: its description, else its file name, with a blank, cut to 25.
QString startProgramCaption(const QString& file, const QString& description);

}  // namespace korvian

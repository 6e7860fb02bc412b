/*
 * Turns the main window's menus into a flat list of numbered button records; it creates no widgets
 * and keeps no state between calls. touchMenuButtons walks the pages in their fixed order, picks
 * the two asked for and hands each to addMenuPage or, for page 200, to addStartPage. Both append
 * to the same list and count rows from 1 for their page, so the caller gets number, column, row,
 * caption and highlight together.
 */
#include "main/designs/touchscreen/touch_menu_pages.h"

#include "common/files/path_functions.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings/settings_arrays.h"

#include <QAction>

namespace korvian {
namespace {

constexpr int kDesignPage = 70;
constexpr int kPicturesItem = 20;  // "Bilder laden" opens a submenu
constexpr int kSettingsPage = 130;
constexpr int kLanguageItem = 18;
constexpr int kFirstSettingsItem = 7;
constexpr int kStartProgramSetting = 250;
constexpr int kStartCaptionLength = 25;

// Holds only the page-specific exclusions; addMenuPage tests visibility, separators and captions
// itself. On the settings page item 0 passes, 1 to 6 fail and 7 passes, giving buttons 130 and
// 137.
bool shown(int page, int item, const QAction& action) {
  if (page == kDesignPage && (!action.isEnabled() || item == kPicturesItem)) return false;
  if (page == kSettingsPage && ((item > 0 && item < kFirstSettingsItem) || item == kLanguageItem)) return false;
  return true;
}

void addMenuPage(const TouchMenuSources& sources, int page, bool right, QList<TouchMenuButton>& buttons) {
  // The page must be one that touchPageMenu knows, since the result is dereferenced unchecked.
  // touchMenuButtons ensures this by sending page 200 elsewhere.
  const MenuArray array = *touchPageMenu(page);
  const ControlArray<QAction>& items = sources.menus.items(array);
  int row = 0;
  for (int item = 0; item <= items.upperBound(); ++item) {
    // Item numbers can have gaps, so existence is tested before the item is dereferenced.
    if (!SystemAPI::ControlExistiert(items, item)) continue;
    const QAction& action = *items.at(item);
    const QString caption = sources.menus.caption(array, item);
    if (!action.isVisible() || action.isSeparator() || caption == QLatin1String("-") || !shown(page, item, action)) {
      continue;
    }
    // Buttons beyond the start page's would take its numbers.
    if (page + item >= kTouchStartPage) break;
    buttons.append({page + item, page, right, ++row, caption + QLatin1Char(' '),
                    sources.menus.ticked(array, item), action.isEnabled()});
  }
}

void addStartPage(const TouchMenuSources& sources, bool right, bool mainHidden, QList<TouchMenuButton>& buttons) {
  const int page = kTouchStartPage;
  const auto& texts = sources.texts.SprachTexte;
  const QStringList& values = sources.settings.EinstWerte[1];
  int row = 0;
  auto add = [&](int index, const QString& caption, bool highlighted = false) {
    buttons.append({index, page, right, ++row, caption, highlighted, true});
  };
  // The button number follows the setting, the row does not: with only settings 252 and 254
  // filled, buttons 202 and 204 stand in rows 1 and 2.
  for (int n = 1; n <= 4; ++n) {
    const QString file = values.value(kStartProgramSetting + n).trimmed();
    if (file.isEmpty()) continue;
    // Calling an empty std::function would throw, so a missing description source counts as an
    // empty description.
    add(page + n, startProgramCaption(file, sources.description ? sources.description(file) : QString()));
  }
  QString connect = sources.menus.caption(MenuArray::MOber, 4);
  if (mainHidden) connect = texts[sources.gpsLoopRuns ? 23 : 22][0];
  add(205, connect + QLatin1Char(' '));
  // Skips a row without a button: with no start programs 205 is in row 1 and 206 in row 3.
  ++row;
  add(206, texts[80][1] + QLatin1Char(' '));
  add(207, texts[32][0] + QLatin1Char(' '), sources.menus.ticked(MenuArray::MPOI, 2));
  add(208, texts[42][0] + QLatin1Char(' '));
  if (sources.embedded) {
    add(209, texts[33][0] + QLatin1Char(' '));
    add(210, texts[165][0]);
  } else {
    ++row;
    add(209, texts[192][0]);
  }
}

}  // namespace

std::optional<MenuArray> touchPageMenu(int page) {
  switch (page) {
    case 0: return MenuArray::Menu;
    case 20: return MenuArray::MGPS;
    case 30: return MenuArray::MPOI;
    case 40: return MenuArray::MKarte;
    case 50: return MenuArray::MLog;
    case 70: return MenuArray::MOber;
    case 130: return MenuArray::MEinst;
    case 160: return MenuArray::MExtra;
    case 170: return MenuArray::Minfo;
    case 190: return MenuArray::MTMaus;
    default: return std::nullopt;
  }
}

const QList<int>& touchPages() {
  static const QList<int> pages{0, 20, 30, 40, 50, 70, 130, 160, 170, 190, kTouchStartPage};
  return pages;
}

QString startProgramCaption(const QString& file, const QString& description) {
  // The blank is appended before the cut, so a name of 25 or more characters loses it.
  const QString name = description.isEmpty() ? NurDateiname(file) : description;
  return (name + QLatin1Char(' ')).left(kStartCaptionLength);
}

QList<TouchMenuButton> touchMenuButtons(const TouchMenuSources& sources, int left, int right, bool mainHidden) {
  QList<TouchMenuButton> buttons;
  for (int page : touchPages()) {
    // A side set to -1 matches no page and simply adds nothing.
    if (page != left && page != right) continue;
    const bool onRight = page == right;
    if (page == kTouchStartPage) {
      addStartPage(sources, onRight, mainHidden, buttons);
    } else {
      addMenuPage(sources, page, onRight, buttons);
    }
  }
  return buttons;
}

}  // namespace korvian

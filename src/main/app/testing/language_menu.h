#pragma once

// The language menu as the user picks from it: the item whose caption names a language file.

#include "main/shell/main_window/main_menus.h"

#include <QAction>
#include <QString>

namespace korvian::testing {

// The index of the language item captioned `caption` ("English", "German"), or -1.
inline int languageItem(const MainMenus& menus, const QString& caption) {
  for (int index = 0; index <= menus.languageItems().upperBound(); ++index) {
    const QAction* item = menus.languageItems().at(index);
    if (item != nullptr && item->text().remove(u'&') == caption) return index;
  }
  return -1;
}

}  // namespace korvian::testing

#pragma once

// The language menu as the user picks from it: the item whose caption names a language file.

#include "common/testing/event_wait.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"

#include <QAction>
#include <QString>

#include <gtest/gtest.h>

namespace korvian::testing {

// The index of the language item captioned `caption` ("English", "German"), or -1.
inline int languageItem(const MainMenus& menus, const QString& caption) {
  for (int index = 0; index <= menus.languageItems().upperBound(); ++index) {
    const QAction* item = menus.languageItems().at(index);
    if (item != nullptr && item->text().remove(u'&') == caption) return index;
  }
  return -1;
}

// Picks the language item captioned `caption` and waits until the program has taken the
// language named `language` ("english").
inline ::testing::AssertionResult switchLanguage(GPSWindow& window, const QString& caption, const QString& language) {
  const int item = languageItem(window.menus(), caption);
  if (item < 0) return ::testing::AssertionFailure() << "no language item " << caption.toStdString();
  window.menus().clickLanguage(item);
  if (!waitUntil([&] { return window.values().texts.SprachName == language; })) {
    return ::testing::AssertionFailure() << "the program does not take " << language.toStdString();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvian::testing

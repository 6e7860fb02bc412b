#pragma once

#include "main/shell/languages/language_file.h"
#include "main/shell/main_window/control_array.h"

#include <QList>
#include <QObject>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;

namespace korvian {

// The menu arrays of the main window: the menu bar `Menu`, its menus, the picture submenu
// `MBilder`, the language menu `MSprache` and the format popup `MTMaus`. Each array has one
// click handler that receives the item's index; the keyboard and the touch menus call click()
// with fixed indexes. An array without a handler only toggles its check items.
class MainMenus : public QObject {
  Q_OBJECT

 public:
  using ClickHandler = std::function<void(int index)>;

  // Builds the design items into the bar; the popup and its menus are owned by `owner`.
  MainMenus(QMenuBar& bar, QWidget& owner);

  const ControlArray<QAction>& items(MenuArray array) const { return arrays_.at(array); }
  QAction* item(MenuArray array, int index) const { return items(array).at(index); }
  const ControlArray<QAction>& languageItems() const { return languageItems_; }

  // The popup "Labelformat" holding MTMaus.
  QMenu* formatPopup() const { return formatPopup_; }

  void setClickHandler(MenuArray array, ClickHandler handler);
  void setLanguageClickHandler(ClickHandler handler);

  // The click of item `index`, exactly as the user's; nothing for a gap.
  void click(MenuArray array, int index);
  void clickLanguage(int index);

  // An item's caption without the key text shown beside it; the new caption keeps that text.
  QString caption(MenuArray array, int index) const;
  void setCaption(MenuArray array, int index, const QString& caption);

  // Whether an item exists and is ticked.
  bool ticked(MenuArray array, int index) const;
  void setTicked(MenuArray array, int index, bool ticked);

  // Replaces the items of the language menu from item 0 on.
  void setLanguageMenu(const QList<LanguageMenuEntry>& entries);

 private:
  void build(MenuArray array, QWidget& menuOwner, QMenu* menu);
  QAction* addItem(QMenu* menu, QAction* action, MenuArray array, int index);
  void dispatch(QAction* action, bool checkedByQt, const ClickHandler& handler);

  QMenuBar& bar_;
  std::map<MenuArray, ControlArray<QAction>> arrays_;
  std::map<MenuArray, ClickHandler> handlers_;
  std::map<const QAction*, QString> keyTexts_;
  QMenu* formatPopup_ = nullptr;
  QMenu* languageMenu_ = nullptr;
  ControlArray<QAction> languageItems_;
  ClickHandler languageHandler_;
};

}  // namespace korvian

/*
 * Turns the design tables into live actions, filed per menu array under their design index, so
 * callers reach an item by array and number. The constructor builds the bar's items first, because
 * the other menus hang on them. A user's click has Qt's own toggle undone and then goes through
 * click(), which gives the index to the array's handler or, without one, flips a check item. Key
 * texts sit behind a tab in the item's text, and the caption functions cut them off and put them
 * back.
 */
#include "main/shell/main_window/main_menus.h"

#include "main/shell/main_window/main_menu_design.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace korvian {
namespace {

constexpr int kPictureMenuItem = 20;   // MOber 20 opens MBilder
constexpr int kLanguageMenuItem = 18;  // MEinst 18 opens MSprache

// Qt shows the text after a tab as the item's key without making it a shortcut.
constexpr QChar kKeySeparator = u'\t';
const QString kSeparatorCaption = QStringLiteral("-");

void applyDesign(QAction& action, const MenuItemDesign& design) {
  const QString caption = QString::fromUtf8(design.caption);
  const bool separator = caption == kSeparatorCaption;
  // A separator carries no text: styles draw a separator's text beside its line.
  if (!separator) {
    action.setText(design.key == nullptr ? caption : caption + kKeySeparator + QLatin1String(design.key));
  }
  action.setSeparator(separator);
  action.setCheckable((design.flags & MenuItemDesign::kCheckItem) != 0);
  // A tick shows only on a checkable action, so kTicked without kCheckItem leaves the item without
  // one.
  action.setChecked((design.flags & MenuItemDesign::kTicked) != 0);
  action.setVisible((design.flags & MenuItemDesign::kHidden) == 0);
  action.setEnabled((design.flags & MenuItemDesign::kDisabled) == 0);
}

}  // namespace

MainMenus::MainMenus(QMenuBar& bar, QWidget& owner) : QObject(&bar), bar_(bar) {
  for (const MenuItemDesign& design : menuDesign(MenuArray::Menu)) {
    QAction* action = nullptr;
    // Item 16 is a plain action in the bar without a menu, so no array may have 16 as its bar
    // index: the loop below would find no menu there.
    if (design.index == 16) {
      action = bar_.addAction(QString());
    } else {
      action = bar_.addMenu(new QMenu(&bar_));
    }
    applyDesign(*action, design);
    // The bar already holds the action, so the null menu makes addItem just file and connect it.
    addItem(nullptr, action, MenuArray::Menu, design.index);
  }
  for (const MenuArray array : allMenuArrays()) {
    if (array == MenuArray::Menu) continue;
    QMenu* menu = nullptr;
    const int barIndex = menuBarIndexOf(array);
    if (barIndex >= 0) {
      menu = item(MenuArray::Menu, barIndex)->menu();
    } else if (array == MenuArray::MBilder) {
      menu = new QMenu(&owner);
      // MOber must be built by now, which holds because allMenuArrays() lists the menus of the bar
      // before MBilder.
      item(MenuArray::MOber, kPictureMenuItem)->setMenu(menu);
    } else {
      formatPopup_ = new QMenu(QStringLiteral("Labelformat"), &owner);
      menu = formatPopup_;
    }
    build(array, owner, menu);
  }
  languageMenu_ = new QMenu(&owner);
  // Needs the finished MEinst, so it follows the loop; setLanguageMenu() in turn needs
  // languageMenu_.
  item(MenuArray::MEinst, kLanguageMenuItem)->setMenu(languageMenu_);
  setLanguageMenu({{QStringLiteral("German"), true}});
}

void MainMenus::build(MenuArray array, QWidget& menuOwner, QMenu* menu) {
  // Creates the entry even for an array without design items, because items() reads with at(),
  // which throws for an unknown array.
  arrays_[array];
  for (const MenuItemDesign& design : menuDesign(array)) {
    auto* action = new QAction(&menuOwner);
    applyDesign(*action, design);
    if (design.key != nullptr) keyTexts_[action] = QLatin1String(design.key);
    addItem(menu, action, array, design.index);
  }
}

QAction* MainMenus::addItem(QMenu* menu, QAction* action, MenuArray array, int index) {
  if (menu != nullptr) menu->addAction(action);
  arrays_[array].add(index, action);
  connect(action, &QAction::triggered, this, [this, action, array, index](bool checkedByQt) {
    // Qt has toggled a check item before it emits triggered, and passes the new state. Setting the
    // opposite brings back the state from before the click, so the handler decides on the tick.
    // Example: a ticked item arrives with false, is ticked again here, and click() without a
    // handler then unticks it. setChecked() does not emit triggered, so this cannot loop.
    if (action->isCheckable()) action->setChecked(!checkedByQt);
    click(array, index);
  });
  return action;
}

void MainMenus::setClickHandler(MenuArray array, ClickHandler handler) {
  handlers_[array] = std::move(handler);
}

void MainMenus::setLanguageClickHandler(ClickHandler handler) {
  languageHandler_ = std::move(handler);
}

void MainMenus::click(MenuArray array, int index) {
  QAction* action = item(array, index);
  if (action == nullptr) return;
  const auto handler = handlers_.find(array);
  // An empty function set as handler counts as no handler, so the check item still toggles.
  if (handler != handlers_.end() && handler->second) {
    handler->second(index);
  } else if (action->isCheckable()) {
    action->setChecked(!action->isChecked());
  }
}

void MainMenus::clickLanguage(int index) {
  // Without a handler nothing happens here; the ticks of the languages come from
  // setLanguageMenu().
  if (languageItems_.contains(index) && languageHandler_) languageHandler_(index);
}

QString MainMenus::caption(MenuArray array, int index) const {
  const QAction* action = item(array, index);
  if (action == nullptr) return {};
  return action->isSeparator() ? kSeparatorCaption : action->text().section(kKeySeparator, 0, 0);
}

void MainMenus::setCaption(MenuArray array, int index, const QString& caption) {
  QAction* action = item(array, index);
  if (action == nullptr) return;
  // A separator's text stays empty, as in applyDesign; caption() gives the "-" back for it.
  if (caption == kSeparatorCaption) return action->setText(QString());
  const auto key = keyTexts_.find(action);
  action->setText(key == keyTexts_.end() ? caption : caption + kKeySeparator + key->second);
}

bool MainMenus::ticked(MenuArray array, int index) const {
  const QAction* action = item(array, index);
  return action != nullptr && action->isChecked();
}

void MainMenus::setTicked(MenuArray array, int index, bool ticked) {
  QAction* action = item(array, index);
  if (action == nullptr) return;
  // Ticking makes a plain item checkable, since Qt shows no tick otherwise; unticking leaves a
  // check item checkable.
  action->setCheckable(action->isCheckable() || ticked);
  action->setChecked(ticked);
}

void MainMenus::setLanguageMenu(const QList<LanguageMenuEntry>& entries) {
  languageMenu_->clear();
  // clear() deletes the menu's own actions, so the old pointers must go before new ones are filed.
  languageItems_ = {};
  for (int i = 0; i < entries.size(); ++i) {
    QAction* action = languageMenu_->addAction(entries[i].caption);
    action->setCheckable(true);
    action->setChecked(entries[i].ticked);
    languageItems_.add(i, action);
    connect(action, &QAction::triggered, this, [this, action, i](bool checkedByQt) {
      action->setChecked(!checkedByQt);
      clickLanguage(i);
    });
  }
}

}  // namespace korvian

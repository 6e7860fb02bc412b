/*
 * Puts a window's contents into a scroll area: a new widget takes over the layout or the
 * hand-placed children, the scroll area takes that widget, and the window gets a fresh layout that
 * holds the scroll area alone. needsScrolling is the size test a caller makes first;
 * letContentsScroll does not repeat it. The scroll area's object name marks a window already
 * changed.
 */
#include "main/shell/window_services/screen_scroll.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace korvian {
namespace {

constexpr char kScrollAreaName[] = "ScreenScrollArea";

}  // namespace

bool needsScrolling(const QSize& smallest, const QSize& room) {
  // An equal size still fits: 800x520 needs scrolling in 800x480, 800x480 does not.
  return !room.isEmpty() && (smallest.width() > room.width() || smallest.height() > room.height());
}

namespace {

// Qt's standard dialogs keep pointers to their parts and lay them out themselves.
bool isQtsOwnDialog(const QWidget& window) {
  return qobject_cast<const QFileDialog*>(&window) != nullptr || qobject_cast<const QMessageBox*>(&window) != nullptr ||
         qobject_cast<const QInputDialog*>(&window) != nullptr || qobject_cast<const QColorDialog*>(&window) != nullptr ||
         qobject_cast<const QFontDialog*>(&window) != nullptr || qobject_cast<const QProgressDialog*>(&window) != nullptr;
}

}  // namespace

bool letContentsScroll(QWidget& window) {
  if (qobject_cast<QMainWindow*>(&window) != nullptr || isQtsOwnDialog(window)) return false;
  if (window.findChild<QScrollArea*>(QLatin1StringView(kScrollAreaName), Qt::FindDirectChildrenOnly) != nullptr) {
    return false;
  }
  auto* contents = new QWidget;
  QLayout* layout = window.layout();
  if (layout != nullptr) {
    contents->setLayout(layout);  // the layout moves, and its smallest size comes along
  } else {
    // Placed by hand: the controls need the window's present size.
    contents->setMinimumSize(window.size().expandedTo(window.minimumSize()));
  }
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || child == contents) continue;
    // setParent hides a child and puts it at the new parent's origin, so both are read before it.
    // isHidden, unlike isVisible, is right for children of a window not shown yet.
    const bool hidden = child->isHidden();
    const QPoint place = child->pos();
    child->setParent(contents);
    child->move(place);
    child->setVisible(!hidden);
  }
  auto* scroll = new QScrollArea(&window);
  scroll->setObjectName(QLatin1StringView(kScrollAreaName));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(contents);
  // A minimum set by hand would still keep the window from shrinking; contents has taken it over
  // above.
  window.setMinimumSize(0, 0);
  auto* fill = new QVBoxLayout(&window);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scroll);
  scroll->setVisible(true);
  return true;
}

}  // namespace korvian

#include "main/shell/window_services/wrapped_list.h"

#include <QListWidget>

namespace korvian {

void wrapListEntries(QListWidget& list) {
  list.setWordWrap(true);
  list.setTextElideMode(Qt::ElideNone);
  // The entries are laid out again for each width of the list.
  list.setResizeMode(QListView::Adjust);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace korvian

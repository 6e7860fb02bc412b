#pragma once

class QListWidget;

namespace korvian {

// A list whose entries wrap at word breaks in its width, as high as their lines, instead of
// running on under a sideways scroll bar: for lists in a narrow column.
void wrapListEntries(QListWidget& list);

}  // namespace korvian

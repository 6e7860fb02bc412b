/*
 * Numbers drawing objects from one shared counter that wraps from the largest qint32 to 1, and
 * keeps each object's last status, reporting failures to a live session.
 */
#include "common/drawing/gdi_object.h"

#include <limits>

namespace korvian {

qint32 nextObjectHandle() {
  static qint32 last = 0;
  last = last == std::numeric_limits<qint32>::max() ? 1 : last + 1;
  return last;
}

qint32 GdiObject::CheckStatus(qint32 status) {
  curErr_ = status;
  if (status != 0 && gdip) {
    gdip->Error(status, className_);
  }
  return curErr_;
}

qint32 GdiObject::RecordFontProblem(qint32 status) {
  curErr_ = status;
  return curErr_;
}

}  // namespace korvian

#include "common/drawing/gdi_object.h"

namespace korvian {

qint32 GdiObject::CheckStatus(qint32 status) {
  curErr_ = status;
  if (status != 0 && gdip) {
    gdip->Error(status, className_);
  }
  return curErr_;
}

}  // namespace korvian

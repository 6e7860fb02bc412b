#pragma once

#include "common/drawing/gdi_types.h"
#include "common/drawing/gdip.h"

#include <QPointer>
#include <QString>

namespace korvian {

// A new handle for a font, family or graphics (never 0).
qint32 nextObjectHandle();

// What every drawing object shares: the `gdip` that reports its failures and the status of its
// last call.
class GdiObject {
 public:
  // The window's drawing session; failures are reported to it while it is set and alive.
  QPointer<cGDIP> gdip;

  qint32 CurErr() const { return curErr_; }

 protected:
  explicit GdiObject(QString className) : className_(std::move(className)) {}
  ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  // Records the status of one call and reports a failure; returns the status.
  qint32 CheckStatus(qint32 status);
  // Records a font problem without reporting it: a font never switches a window's drawing off.
  qint32 RecordFontProblem(qint32 status);

 private:
  QString className_;
  qint32 curErr_ = 0;
};

}  // namespace korvian

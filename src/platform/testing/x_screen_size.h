#pragma once

// The screen size of an X display, set through RandR as a user's settings tool sets it: the size
// becomes a mode of the display's output and the screen takes it. Xvfb lets a screen shrink and
// grow again up to the size it started with. The modes made here last only as long as this
// connection, so it is kept open while the display is used at the size.

#include <QSize>
#include <QString>

struct _XDisplay;

namespace korvian::testing {

class XScreenSize {
 public:
  explicit XScreenSize(const QString& displayName);
  ~XScreenSize();
  XScreenSize(const XScreenSize&) = delete;
  XScreenSize& operator=(const XScreenSize&) = delete;

  // Sets the screen to size; false, with the reason in error(), when the display refuses it.
  bool set(QSize size);
  const QString& error() const { return error_; }

 private:
  bool apply(QSize size);

  _XDisplay* display_ = nullptr;
  QString error_;
};

}  // namespace korvian::testing

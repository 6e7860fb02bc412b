#pragma once

#include <QString>

namespace korvian {

// Where the main window's notices go (`GPSWindow.Hinweis`): the notices component implements it
// and is handed to GPSWindow::setNoticeSink. Until one is set, notices are dropped.
class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  // A notice of a category, with or without its sound, kept `seconds` in the speech queue.
  virtual void Hinweis(const QString& text, int category, bool withSound, int seconds) = 0;
};

}  // namespace korvian

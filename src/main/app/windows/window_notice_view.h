#pragma once

#include "main/shell/notices/notice_view.h"

#include <functional>

namespace korvian {

class GPSWindow;

// The main window as the notice channel shows on it: the info text goes into `GPS_Daten`, and the
// anti-aliased drawing shows it at once.
class WindowNoticeView final : public NoticeView {
 public:
  explicit WindowNoticeView(GPSWindow& window) : window_(window) {}

  bool ablaufTimerLaeuft() const override;
  void infoTextZeigen(const QString& text) override;
  bool einfacheSteuerelemente() const override;
  void GDIZeichnen() override;
  // The instrument window's drawing (`GDIZeichnen` of the design), set by the program.
  void setZeichnen(std::function<void()> zeichnen) { zeichnen_ = std::move(zeichnen); }
  void Pause(int ms) override;

 private:
  GPSWindow& window_;
  std::function<void()> zeichnen_;
};

}  // namespace korvian

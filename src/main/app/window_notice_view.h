#pragma once

#include "main/shell/notice_view.h"

namespace korvian {

class GPSWindow;

// The main window as the notice channel shows on it: the info text goes into `GPS_Daten`.
class WindowNoticeView final : public NoticeView {
 public:
  explicit WindowNoticeView(GPSWindow& window) : window_(window) {}

  bool ablaufTimerLaeuft() const override;
  void infoTextZeigen(const QString& text) override;
  bool einfacheSteuerelemente() const override;
  void GDIZeichnen() override {}  // the drawn instruments belong to the drawing engine
  void Pause(int ms) override;

 private:
  GPSWindow& window_;
};

}  // namespace korvian

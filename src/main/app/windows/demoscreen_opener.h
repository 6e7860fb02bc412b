#pragma once

#include "main/designs/start_pages/demoscreen.h"
#include "main/designs/start_pages/demoscreen_host.h"

#include <QPointer>

namespace korvian {

class GPSWindow;
struct GpsFix;
class TemplateEnvironment;
class WindowServiceParts;

// Opens the page window (welcome pages, wizard, start menu) in the mode `DialogParameter` says,
// over the program's window services, dimming window and fix. One page window at a time.
class DemoscreenOpener final : public DemoscreenHost {
 public:
  DemoscreenOpener(GPSWindow& window, WindowServiceParts& services, const GpsFix& fix,
                   const TemplateEnvironment& templates);
  ~DemoscreenOpener() override;
  DemoscreenOpener(const DemoscreenOpener&) = delete;
  DemoscreenOpener& operator=(const DemoscreenOpener&) = delete;

  // Shows the window without waiting; a non-empty caption replaces the mode word.
  void show(const QString& caption);
  // Shows the window and waits until it closes.
  void showModal();
  // The page window while it is open, else null.
  Demoscreen* current() const { return current_; }

  // DemoscreenHost
  QRect screenArea() override;
  void Form_KeyDown(int keyCode, int shift) override;
  double kilometresToday() const override;
  void showTouchHint() override;
  const TemplateEnvironment& templates() const override { return templates_; }

 private:
  // The new window, or null when its page file or background is missing.
  Demoscreen* open();

  GPSWindow& window_;
  WindowServiceParts& services_;
  const GpsFix& fix_;
  const TemplateEnvironment& templates_;
  QPointer<Demoscreen> current_;
};

}  // namespace korvian

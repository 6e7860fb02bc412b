#pragma once

#include "common/vb/vb_error.h"
#include "main/shell/start_end/end_save.h"

#include <QStringList>

namespace korvian::testing {

// The other parts of the program as the save at program end sees them: records the calls,
// gives a fix and fixed speedometer values, and can fail leaving the tray.
class FakeEndSaveParts : public EndSaveParts {
 public:
  void leaveTray() override {
    calls.append("tray");
    if (trayFails) throw VbError(5, "Invalid procedure call");
  }
  void normaliseTrafficWindow() override { calls.append("traffic"); }
  void loadNormalDesignBack() override { calls.append("design"); }
  void endEmbeddedView() override { calls.append("embedded"); }
  void releaseLocationService() override { calls.append("location"); }
  bool otherInstanceRunning() const override { return otherInstance; }
  std::array<double, 4> speedometerGeometry() const override { return {1.5, 2, 3, 4.5}; }
  const GpsFix& currentFix() const override { return fix; }
  void saveTrafficMessages() override { calls.append("messages"); }

  GpsFix fix;
  QStringList calls;
  bool trayFails = false;
  bool otherInstance = false;
};

}  // namespace korvian::testing

#pragma once

#include "platform/display/screen_saver.h"

namespace korvian::testing {

// A screen saver that counts the calls; `service` says whether one answers.
class FakeScreenSaver : public ScreenSaver {
 public:
  bool available() const override { return service; }
  bool inhibit(const QString&) override {
    if (held) return true;
    if (!service) return false;
    held = true;
    ++inhibitCalls;
    return true;
  }
  void uninhibit() override {
    if (!held) return;
    held = false;
    ++uninhibitCalls;
  }
  bool inhibited() const override { return held; }

  bool service = true;
  bool held = false;
  int inhibitCalls = 0;
  int uninhibitCalls = 0;
};

}  // namespace korvian::testing

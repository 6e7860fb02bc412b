#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace korvian::drawtest {

// Text, fonts and window shapes need an application object; every drawing test program gets one
// for its whole run.
class GuiAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) {
      app_ = std::make_unique<QApplication>(argc_, argv_);
    }
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[12] = "drawingtest";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

inline const bool kGuiAppRegistered =
    (::testing::AddGlobalTestEnvironment(new GuiAppEnvironment), true);

}  // namespace korvian::drawtest

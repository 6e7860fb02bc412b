#pragma once

// Ends a test program's application after its last test, while the program still runs: Qt frees
// its per-thread font caches when the application ends, but only while their storage, a static
// object of Qt's made after the application, still exists. A function-static application ends
// after that storage, and the caches stay behind as leaks.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace korvian::testing {

class ApplicationEnd : public ::testing::Environment {
 public:
  explicit ApplicationEnd(QCoreApplication* application) : application_(application) {}
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QCoreApplication> application_;
};

// `application`, made by new, is deleted after the last test of the program.
template <class Application>
Application& endAfterTheLastTest(Application* application) {
  ::testing::AddGlobalTestEnvironment(new ApplicationEnd(application));
  return *application;
}

}  // namespace korvian::testing

#pragma once

#include <QObject>

namespace korvian {

// While it lives, the window system's user input to this application (keys, taps and clicks,
// the wheel, touches, window closes) is dropped. Long work that lets events run keeps its
// timers and drawing going, but no tap then starts a second write into a store being written
// or reloads it halfway, also where a handler runs a nested event loop of its own. What the
// program sends itself still arrives. Pauses nest.
class UserInputPause final : private QObject {
 public:
  UserInputPause();
  ~UserInputPause() override;
  UserInputPause(const UserInputPause&) = delete;
  UserInputPause& operator=(const UserInputPause&) = delete;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace korvian

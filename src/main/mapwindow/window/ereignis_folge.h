#pragma once

#include <deque>
#include <functional>

namespace korvian {

// Handles events one at a time in their order of arrival: an event that arrives while a handler
// runs (its handler lets events run) waits until that handler has returned.
class EreignisFolge {
 public:
  void behandle(std::function<void()> ereignis);
  bool laeuft() const { return laeuft_; }

 private:
  std::deque<std::function<void()>> wartend_;
  bool laeuft_ = false;
};

}  // namespace korvian

#pragma once

namespace korvian {

class GPSWindow;
class NoticeChannel;
class StartParts;

// What the main window does when the system sleeps and wakes: before the sleep the GPS loop
// slows down with its ports closed, housekeeping stops, the touch interface and the map window
// rest, a goodbye is spoken (cut after 2 s) and the settings and track points are saved
// (save mode 1); after the wake the timers run again and a notice says so.
class PowerEvents {
 public:
  PowerEvents(GPSWindow& window, StartParts& parts, NoticeChannel* notices)
      : window_(window), parts_(parts), notices_(notices) {}

  void suspend();
  void resume();

 private:
  void closeGpsPorts();
  bool mayGreet() const;

  GPSWindow& window_;
  StartParts& parts_;
  NoticeChannel* notices_;
};

}  // namespace korvian

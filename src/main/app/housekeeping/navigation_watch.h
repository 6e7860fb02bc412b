#pragma once

namespace korvian {

struct ProgramValues;
struct SettingsArrays;

// What the watch calls of other parts of the program.
class NaviWatchDienste {
 public:
  virtual ~NaviWatchDienste() = default;
  virtual int NaviFensterSuchen() = 0;          // kind of the running navigation program, 0 none
  virtual int InternetTMCStatus() const = 0;    // replay state of the internet traffic file
  virtual void InternetTMCLesen() = 0;          // queue the last internet traffic file
  virtual void NaviSenden(int modus) = 0;       // window-message link: 0 announce, 1 data
  virtual void SoundVol(int prozent) = 0;       // wave volume of device 0
  virtual void sollautstaerkeMerken() = 0;      // `Sollautstaerke` := `SystemAPI.Lautstaerke(0)`
  virtual void programmBeenden() = 0;           // `GPSWindow.Menu_Click(16)`
  virtual void MOber_Click(int index) = 0;      // 7: switch to or from the second design
  virtual bool miniPoiGezeigt() const = 0;
  virtual void MPOI_Click(int index) = 0;       // 2: mini POI window on or off
};

// The navigation-program watch (even seconds of the housekeeping tick): finds the running
// navigation program, switches the design and opens the mini POI window after a delay, keeps
// the PC clock shifted for the program family that needs it, resets the link, restores the
// wave volume and ends this program with the navigation program when asked to.
class NaviWatch {
 public:
  NaviWatch(ProgramValues& werte, NaviWatchDienste& dienste) : werte_(werte), dienste_(dienste) {}

  void schritt(int geschwindigkeit);

 private:
  void verzoegerungLesen();
  void designUndMiniPoi(int P);
  bool check(int nummer) const;

  ProgramValues& werte_;
  NaviWatchDienste& dienste_;
};

}  // namespace korvian

#pragma once

#include "platform/display/window_system.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace korvian {

// Full-screen state of the hosting window: off, on with the frame shown, on with it hidden.
enum class NaviVollbild { Aus, Pause, An };

// What the follower needs of the window that hosts the navigation program (`NaviWindow`).
class NaviFolgeHost {
 public:
  virtual ~NaviFolgeHost() = default;
  // Left, top, width and height of the window in twips.
  virtual QRect rahmen() const = 0;
  // `NaviPic` in the window: left and top, scale width and scale height, in twips.
  virtual QRect bild() const = 0;
  virtual bool minimiert() const = 0;
  virtual bool imVordergrund() const = 0;
  // Makes the window at least this wide and high (twips).
  virtual void mindestGroesse(int breite, int hoehe) = 0;
  // `Timer_BringNaviTop`: whether it runs, and arming it once with an interval.
  virtual bool nachVorneLaeuft() const = 0;
  virtual void nachVorneArmieren(int ms) = 0;
  virtual void entladen() = 0;
};

// The frame metrics and screens the placement needs.
struct NaviFolgeMasse {
  int rahmenBreite = 0;  // window border, twips (`FrameWidth`)
  int captionHoehe = 0;  // caption height, twips (`CaptionHoehe`)
  QSize bildschirm;      // the monitor of the main window, pixels
  QRect alleMonitore;    // the rectangle over all monitors, pixels
};

// `Timer_FormMove` and `Timer_BringNaviTop` of the hosting window: keeps the navigation
// program's window, its own frame included, over `NaviPic`, minimises and restores it with the window, covers all
// monitors in full screen, and unloads the window once the program has gone.
class NaviFensterFolge {
 public:
  NaviFensterFolge(WindowSystem& fenster, NaviFolgeHost& host, std::function<int()> naviTyp,
                   std::function<NaviFolgeMasse()> masse)
      : fenster_(fenster), host_(host), naviTyp_(std::move(naviTyp)), masse_(std::move(masse)) {}

  // The program's window and its kind (6 "Garmin Mobile PC*", 7 "*AutoMapa*", 9 the navigator
  // with the TCP link; others without special cases).
  void setProgramm(WindowHandle programm, int art) {
    programm_ = programm;
    art_ = art;
  }
  WindowHandle programm() const { return programm_; }

  // One tick of `Timer_FormMove` (150 ms).
  void tick(NaviVollbild vollbild);
  // `Timer_BringNaviTop`: the program's window on top, unless the window is minimised.
  void nachVorne();
  // Forces a new placement on the next tick.
  void positionVergessen() { letzte_ = {}; }

  // Where the program's window goes over `NaviPic`, in pixels.
  QRect ziel(const QRect& rahmen) const;

 private:
  void mindestGroesseFuerArt();

  WindowSystem& fenster_;
  NaviFolgeHost& host_;
  std::function<int()> naviTyp_;
  std::function<NaviFolgeMasse()> masse_;
  WindowHandle programm_ = 0;
  int art_ = 0;
  bool programmMinimiert_ = false;
  QRect letzte_;
};

// `Timer_MouseMove` in full screen: what one tick decides.
struct NaviMausSchritt {
  NaviVollbild zustand;
  bool zeigen = false;    // show the frame again
  bool verbergen = false; // hide it
  int intervallMs = 0;    // the timer's next interval; 0 leaves it
};

// The frame disappears after 10 s without pointer movement and comes back on the next movement.
NaviMausSchritt naviMausTick(NaviVollbild zustand, QPoint zeiger, QPoint letzterZeiger);

}  // namespace korvian

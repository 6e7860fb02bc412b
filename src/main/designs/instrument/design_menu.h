#pragma once

#include <QString>
#include <Qt>

namespace korvian {

class DesignEditingHost;
class DesignSwitch;
class GPSWindow;
class InstrumentDesign;

// The design menu "&Design" (`MOber`) with its picture submenu (`MBilder`): full screen,
// brightness, the night and second designs, transparency, the settings dialog, loading and
// saving designs, the pictures, and locking the design against editing by mouse.
class DesignMenu {
 public:
  enum Entry {
    kEnd = 2,
    kFullScreen = 4,
    kBrightness = 5,
    kNightDesign = 6,
    kSecondDesign = 7,
    kTransparency = 8,
    kSettings = 10,
    kLoadDesign = 22,
    kSaveDesign = 23,
    kLocked = 25,
    kAdjust = 26,
    kNightByTime = 100,
  };

  DesignMenu(GPSWindow& window, InstrumentDesign& design, DesignEditingHost& host, DesignSwitch& designSwitch)
      : window_(window), design_(design), host_(host), switch_(designSwitch) {}

  // Makes the entries of `MOber` and `MBilder` reach their Click.
  void connect();

  void MOber_Click(int Index);
  // The Click of `MBilder`: the index is the value setting that holds the picture's path.
  void MBilder_Click(int Index);

 private:
  // What the night and second design switches leave and restore around the switch.
  struct View {
    Qt::WindowStates state;
    bool fullScreen = false;
  };
  View leaveView();
  void enterDockedView();

  void fullScreen();
  void brightness();
  void nightDesign();
  void secondDesign();
  void transparency();
  void loadDesign();
  void saveDesign();
  void lock();
  void adjust();

  bool ticked(int entry) const;
  void setTicked(int entry, bool ticked);
  void setEnabled(int entry, bool enabled);
  bool check(int number) const;
  void setCheck(int number, bool on);
  void notice(int message, int category, const QString& value = QString());

  GPSWindow& window_;
  InstrumentDesign& design_;
  DesignEditingHost& host_;
  DesignSwitch& switch_;
};

}  // namespace korvian

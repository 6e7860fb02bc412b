#pragma once

#include <QString>

#include <functional>

namespace korvian {

class SystemCheck;

// A navigation program the touch menu can start and host.
struct NaviEinbindung {
  QString art;           // its `NavigationID`: "6", "7", "9"
  QString frageName;     // fills "#1" of the offer, [Messages] 76
  QString anzeigeName;   // shown after [Messages] 75 and " - "
  QString pic5;          // its picture in the touch menu
  QString programm;      // the command line: its program file (Windows path)
  bool vorhanden = false;  // the program file exists
  bool bedingung = false;  // it can read the data: pair, splitter (or the writer's own rule)
  bool befundSetzen = true;  // whether the report's navigation-integrated field follows
  // Asked once the menu is in place: the command line to store (the default keeps `programm`).
  std::function<QString(const QString& programm)> befehl;
  // Further settings of the program after the integration is stored.
  std::function<void()> danach;
};

// The integration row "StartMenuLabel"/"IntImage": an integrated program of this kind is shown
// (OK while its conditions hold); with none integrated the user is offered the program, and on
// Yes the touch menu is put in place and `NavigationEXE`/`NavigationID` are stored.
void naviEinbinden(SystemCheck& dialog, const NaviEinbindung& einbindung);

}  // namespace korvian

#pragma once

#include "main/gps/clock_shift.h"
#include "main/gps/gps_connection.h"

#include <memory>

namespace korvian {

class GPSWindow;
class SingleInstance;

// The GPS connection in the program: the main window seen through the connection's window
// interface, the neighbours that are not built yet as stand-ins, and the menus' dispatchers.
// The loop's shared values live in the connection's state and are handed to the window's
// program values after every call.
class GpsConnectionParts {
 public:
  GpsConnectionParts(GPSWindow& window, const SingleInstance* instance);
  ~GpsConnectionParts();
  GpsConnectionParts(const GpsConnectionParts&) = delete;
  GpsConnectionParts& operator=(const GpsConnectionParts&) = delete;

  // Connects the GPS, recording and Extras menus and the day distance label.
  void connectMenus();

  void MGPS_Click(int index);
  void MLOG_Click(int index);
  void MExtra_Click(int index);
  bool ComPortAuto();
  bool logRecording() const;

  // What the settings menu needs of the connection: the GPS port checked and left closed, the
  // pair's driver values read again (the navigation program's side), the port search's finding
  // for a port, the splitter input in use and the splitter the loop brings up.
  void ComCheck();
  int VirtuellePorts();
  int PortStatus(int portNr);
  int XPortNr();
  void setXPortNr(int port);
  SplitterAufbau& splitter();

 private:
  struct Parts;
  // The parts need the port access, which the start-up makes; they are made at first use.
  Parts& parts();
  template <typename Call>
  void run(Call call);

  GPSWindow& window_;
  const SingleInstance* instance_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace korvian

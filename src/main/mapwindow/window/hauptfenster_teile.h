#pragma once

#include "main/mapwindow/track_page/track_seite.h"

#include <QString>

namespace korvian {

class FuehrungsDienste;
class InternetTransfers;

// The main window's parts that the map window reads or calls.
class HauptfensterTeile {
 public:
  virtual ~HauptfensterTeile() = default;
  // The main window's GPS status label and speed label.
  virtual QString gpsStatus() const = 0;
  virtual QString geschwindigkeit() const = 0;
  // Positions come (the receiver is received and has a fix); without them guidance shows no
  // instruction, remaining distance or arrival as current.
  virtual bool positionKommt() const = 0;
  // The caption of the main window's map menu ("&Karte").
  virtual QString kartenMenu() const = 0;
  // The main window's keyboard handler: keys of the map window go there unchanged.
  virtual void Form_KeyDown(int taste, Qt::KeyboardModifiers umschalt) = 0;
  // The GPS position becomes the point (degrees): the map's "Startpunkt setzen".
  virtual void setzeGpsPosition(double lon, double lat) = 0;
  // Opens the settings dialog on the page (`EinstSeite`).
  virtual void OpenEinstellungen(int seite) = 0;
};

// Everything the map window reaches outside itself.
struct ZielfensterNachbarn {
  TrackNachbarn track;
  HauptfensterTeile& haupt;
  // Speech, the big warning and the window switch of guidance; without them guidance speaks
  // as if the voice were free and switches no window.
  FuehrungsDienste* fuehrung = nullptr;
  // The program's downloads (the box download); without them only the tile tools download.
  InternetTransfers* transfers = nullptr;
};

}  // namespace korvian

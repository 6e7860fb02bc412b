#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korvian {

class Clock;
struct NaviStatusRec;

// What turning an address list into POI lines takes from the program.
struct AdressDienste {
  // The link to a navigation program; while it is linked the addresses go to it.
  NaviStatusRec* naviStatus = nullptr;
  std::function<bool(int)> naviSenden;  // `MsgHookProc.NaviSenden`
  const Clock* clock = nullptr;
  std::function<void(const QString&)> info;  // the POI window's info line
  // The web geocoder: the clipboard, its page (nothing when none is set) and the instruction
  // dialog shown while the user works in the browser.
  std::function<void(const QString&)> zwischenablageSetzen;
  std::function<QString()> zwischenablageLesen;
  std::function<void()> geocoderOeffnen;
  std::function<void()> anleitung;
};

// Setting of Software\Korvian\Programm: the web batch geocoder's page (empty: none is opened).
inline const QString kGeocoderWert = QStringLiteral("GeocoderAddress");

// `Import.OpenAddList`: geocodes the address list at `pfad` with the column mapping stored under
// `importName` and returns its POI lines (`ImportZeilen`). `NaviStatus` is borrowed and put
// back at the end.
QStringList OpenAddList(const AdressDienste& dienste, const QString& pfad, const QString& importName);

}  // namespace korvian

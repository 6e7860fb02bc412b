#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QLocale>
#include <QString>

namespace korvian {

// The OSM data of the shown area, downloaded from a public map-data server that answers the
// extended OSM API (XAPI) and imported by the map server.

// The registry value (key Software\Korvian\Programm) naming the map-data server, and its default.
inline constexpr auto kXapiServerWert = "XapiServer";
inline constexpr auto kXapiServerVorgabe = "https://overpass-api.de";

// The map-data server of the setting; only https addresses (or http on a loopback address)
// count, anything else gives the default.
QString xapiServer();

// Whether the view is too large for a download: unless both spans are below 0.5 degree.
bool boxZuGross(const SichtBoxRec& box);

// "[bbox=" left "," bottom "," right "," top "]" on the server's path "/api/xapi_meta?*", the
// degrees with a decimal point whatever the locale.
QString xapiAdresse(const QString& server, const SichtBoxRec& box);

// The name a box download is imported under: "Box " + the top-left longitude and latitude
// formatted "00.0" with the locale's decimal sign + ".dwl" ("Box 11,5_48,1.dwl").
QString boxName(const SichtBoxRec& box, const QLocale& locale = QLocale::system());

}  // namespace korvian

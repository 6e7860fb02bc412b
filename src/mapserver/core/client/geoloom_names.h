#pragma once

namespace korvian {

// The map server on the session bus.
inline constexpr char kGeoloomService[] = "org.korvian.Geoloom";
inline constexpr char kOSMDataInterface[] = "org.korvian.Geoloom.OSMData";

}  // namespace korvian

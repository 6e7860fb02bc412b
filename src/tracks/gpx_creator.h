#pragma once

#include <string_view>

namespace korvian {

// The `creator` of the GPX files the export writes: each value in its own element (`ele` the
// altitude in metres, `course` in degrees, `speed` in metres per second).
inline constexpr std::string_view kGpxCreator = "Trailkeep 2";

// The `creator` of files written by earlier versions, which carry the course in `ele`, the
// speed in km/h in `speed` and the altitude in `geoidheight`; the import reads them so.
inline constexpr std::string_view kGpxCreatorFrueher = "Trailkeep";

}  // namespace korvian

#pragma once

namespace korvian {

// ValLocale of a number as it stands in a GPX file: a plain decimal number ("-8.25", "47,5")
// is read straight from the parsed bytes, anything else goes the general way.
double gpxNumber(const char* text);

}  // namespace korvian

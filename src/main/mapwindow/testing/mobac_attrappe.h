#pragma once

namespace korvian::testing {

// A stand-in for Mobile Atlas Creator: it reads the atlas and element names from the files it
// was given and leaves the picture kachel.png of its folder, calibrated by a .map file, in the
// output folder; then it touches "fertig" there.
inline constexpr char kMobacAttrappe[] =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "name=$(sed -n 's/.*name=\"\\([^\"]*\\)\".*/\\1/p' \"$d/mobac-profile.xml\")\n"
    "elem=$(sed -n 's/.*<elementName>\\(.*\\)<\\/elementName>.*/\\1/p' \"$d/settings.xml\")\n"
    "out=\"$d/atlases/${name}_2026-12-13/$elem\"\n"
    "mkdir -p \"$out\"\n"
    "cp \"$d/kachel.png\" \"$out/kachel.png\"\n"
    "printf 'OziExplorer Map Data File Version 2.2\\r\\nkachel.png\\r\\nx\\r\\nMMPLL, 1, 9.5, 47.2\\r\\n"
    "MMPLL, 3, 9.55, 47.16\\r\\nIWH,Map Image Width/Height,20,20\\r\\n' > \"$out/kachel.map.tmp\"\n"
    "mv \"$out/kachel.map.tmp\" \"$out/kachel.map\"\n"
    "touch \"$d/fertig\"\n";

}  // namespace korvian::testing

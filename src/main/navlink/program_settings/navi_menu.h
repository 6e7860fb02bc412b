#pragma once

#include <QString>

namespace korvian {

// Puts the touch menu with the navigation program in place: `Data/Menu/menu_navi.ini` with the
// picture `pic5` under key "PIC5" of section "1" is written complete beside `menu.ini` and
// renamed over it. False, with the reason in `fehler`, when that failed; `menu.ini` is then as
// it was.
bool naviMenueEinbinden(const QString& programmOrdner, const QString& pic5, QString* fehler);

}  // namespace korvian

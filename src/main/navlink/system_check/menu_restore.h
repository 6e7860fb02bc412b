#pragma once

#include <QString>

namespace korvian {

// Puts the standard touch menu back: `Data/Menu/menu_standard.ini` is copied to a temporary
// file beside `menu.ini` and renamed over it, so `menu.ini` is never missing or half written.
// False, with the reason in `fehler`, when that failed; `menu.ini` is then as it was.
bool standardMenueWiederherstellen(const QString& programmOrdner, QString* fehler);

}  // namespace korvian

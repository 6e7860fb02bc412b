/*
 * Holds the menu bar, its drop-down menus and two further menus as constant tables, looked up by
 * `MenuArray`. Each row starts with the item's own index, which is not its position in the table:
 * the indexes have gaps and start at different values. `menuBarIndexOf` ties a drop-down table to
 * its entry in the bar table, and `allMenuArrays` lets a caller walk through all tables. A new
 * menu therefore has to be entered in the list and in `menuDesign`, and in `menuBarIndexOf` too if
 * it hangs on the bar.
 */
#include "main/shell/main_window/main_menu_design.h"

#include <array>

namespace korvian {
namespace {

using F = MenuItemDesign::Flags;

constexpr MenuItemDesign kMenu[] = {
    {2, "&GPS"},         {4, "&POI"},    {5, "&Karte"},        {7, "&Wiedergabe", F::kHidden},
    {8, "&Aufzeichnung"}, {9, "&Design"}, {10, "&Einstellungen"}, {13, "E&xtras"},
    {15, "&Info"},       {16, "E&nde"},
};

constexpr MenuItemDesign kMGPS[] = {
    {2, "&Verbinden"}, {4, "&Pause"}, {8, "AutoStart", F::kCheckItem},
};

// `F::kPlain` is written out only where a shortcut follows, since the flags come before it in the
// row.
constexpr MenuItemDesign kMPOI[] = {
    {2, "Mini Anzeige", F::kPlain, "F11"}, {3, "Verwaltung", F::kPlain, "F12"}, {4, "-"},
    {5, "POI Download"}, {6, "Import..."},  {7, "Einstellungen..."},
};

constexpr MenuItemDesign kMKarte[] = {
    {2, "Kartenansicht"},   {3, "Navigation"},   {4, "Import..."},         {5, "-"},
    {6, "Karten Download"}, {7, "Google Earth"}, {8, "Karte im Internet"},
};

// Stop is hidden and Start disabled in the design, so neither can be chosen until their state is
// changed.
constexpr MenuItemDesign kMLog[] = {
    {1, "Stop", F::kHidden},
    {2, "Start", F::kDisabled},
    {3, "Automatisch", F::kCheckItem},
    {5, "-"},
    {7, "Datei aufzeichnen..."},
    {8, "-"},
    {10, "Datei Auswertung..."},
    {11, "-"},
    {13, "0 km/h nicht loggen", F::kCheckItem},
    {14, "Nur loggen wenn Fix", F::kCheckItem},
    {15, "Automatisch neue Datei", F::kCheckItem},
    {16, "-"},
    {18, "Datei wiedergeben..."},
};

// Flags combine with a bitwise or: "Design gesperrt" is a check item that is ticked from the
// start.
constexpr MenuItemDesign kMOber[] = {
    {2, "Beenden", F::kHidden},
    {4, "Vollbild", F::kCheckItem},
    {5, "Helligkeit regeln"},
    {6, "Nachtdesign laden"},
    {7, "Desgin umschalten"},
    {8, "Transparenz", F::kHidden},
    {10, "Einstellungen..."},
    {20, "Bilder laden"},
    {22, "Design laden..."},
    {23, "Design speichern..."},
    {25, "Design gesperrt", F::kCheckItem | F::kTicked},
    {26, "Design einstellen", F::kCheckItem},
};

constexpr MenuItemDesign kMBilder[] = {
    {35, "Hintergrundbild..."}, {36, "Höhenbild..."},     {37, "Tachobild..."},
    {38, "Kompassbild..."},     {39, "Satellitenbild..."},
};

constexpr MenuItemDesign kMEinst[] = {
    {0, "Einstellungs-Assistent..."},
    {1, "-"},
    {2, "GPS Empfänger..."},
    {3, "Systemcheck..."},
    {4, "Software GPS Port..."},
    {5, "Splitter einstellen..."},
    {7, "-"},
    {8, "Vollbild bei Start", F::kCheckItem},
    {9, "Minimiert starten", F::kCheckItem},
    {10, "Playerleiste bei Start", F::kCheckItem},
    {11, "POI Anzeige bei Start", F::kCheckItem},
    {12, "Als Symbol immer vorne", F::kCheckItem},
    {17, "-"},
    {18, "Sprache"},
    {19, "-"},
    {20, "Weitere Einstellungen..."},
};

constexpr MenuItemDesign kMExtra[] = {
    {2, "Tracking aktiv", F::kCheckItem},
    {3, "Tracking Upload"},
    {4, "-"},
    {5, "Statistik"},
    {6, "-"},
    {8, "Reset Tageskilometer"},
    {17, "Zurück", F::kHidden},
    {18, "Tageskm", F::kHidden},
};

constexpr MenuItemDesign kMinfo[] = {
    {1, "Homepage"}, {2, "Hilfe", F::kPlain, "F1"}, {4, "-"}, {6, "Info"}, {8, "-"}, {9, "Update"},
};

constexpr MenuItemDesign kMTMaus[] = {
    {1, "Einteilung ändern", F::kHidden},
    {2, "Schriftart..."},
    {3, "Schriftfarbe..."},
    {4, "Hintergrund..."},
    {5, "Transparent", F::kCheckItem},
    {6, "-", F::kHidden},
    {7, "Sender halten / Automatik - H", F::kHidden},
    {8, "Nächsten Sender suchen - N", F::kHidden},
    {9, "Mem sperren / Alle aktiv - M", F::kHidden},
};

// The bar comes first, then its drop-down menus in bar order (indexes 2 to 15), then the two
// tables without a bar entry. The array takes its size from the list, so a table left out here
// causes no compile error.
constexpr std::array kAllArrays = {
    MenuArray::Menu,   MenuArray::MGPS,   MenuArray::MPOI,   MenuArray::MKarte,
    MenuArray::MLog,   MenuArray::MOber,  MenuArray::MEinst, MenuArray::MExtra,
    MenuArray::Minfo,  MenuArray::MBilder, MenuArray::MTMaus,
};

}  // namespace

// The switch has no default, so a compiler can warn when a new `MenuArray` value has no case.
std::span<const MenuItemDesign> menuDesign(MenuArray array) {
  switch (array) {
    case MenuArray::Menu: return kMenu;
    case MenuArray::MGPS: return kMGPS;
    case MenuArray::MPOI: return kMPOI;
    case MenuArray::MKarte: return kMKarte;
    case MenuArray::MLog: return kMLog;
    case MenuArray::MOber: return kMOber;
    case MenuArray::MBilder: return kMBilder;
    case MenuArray::MEinst: return kMEinst;
    case MenuArray::MExtra: return kMExtra;
    case MenuArray::Minfo: return kMinfo;
    case MenuArray::MTMaus: return kMTMaus;
  }
  // A value outside the cases gets an empty span, over which a loop simply does nothing.
  return {};
}

// The results must match the indexes in `kMenu`: `MLog` gives 8, the index of "&Aufzeichnung",
// though that is the fifth row. The bar itself, `MBilder` and `MTMaus` give -1, so a caller has to
// check before using the result as an index.
int menuBarIndexOf(MenuArray array) {
  switch (array) {
    case MenuArray::MGPS: return 2;
    case MenuArray::MPOI: return 4;
    case MenuArray::MKarte: return 5;
    case MenuArray::MLog: return 8;
    case MenuArray::MOber: return 9;
    case MenuArray::MEinst: return 10;
    case MenuArray::MExtra: return 13;
    case MenuArray::Minfo: return 15;
    default: return -1;
  }
}

std::span<const MenuArray> allMenuArrays() { return kAllArrays; }

}  // namespace korvian

/*
 * Holds the fixed table of the dialog's settings and answers questions about it. Small constexpr
 * builders turn each table line into a definition for one of the four arrays and fill in the flags
 * that the line leaves unsaid. Lookups search the table by array and number, while the upper
 * bounds and subkey names steer the loops that load and save the arrays. A setting's number is
 * also its value name in the registry, so renumbering an entry cuts it off from texts already
 * stored.
 */
#include "main/shell/settings_catalogue.h"

#include <algorithm>
#include <array>

namespace korvian {
namespace {

// The common base of the builders below, which exist so that a table line need not spell out the
// array and a row of bare booleans. The two trailing defaults describe the usual case: not secret,
// and -1 for a setting that belongs to no option group. Zero could not serve as that mark, because
// 0 is a real group.
constexpr SettingDefinition entry(SettingsArray array, int number, const char* caption,
                                  const char* defaultText, bool hidden, bool secret = false,
                                  int optionGroup = -1) {
  // The members are filled by position, so this order has to follow SettingDefinition. The
  // neighbouring booleans hidden and secret would change places without a compiler error.
  return {array, number, caption, defaultText, hidden, secret, optionGroup};
}
// Defaults are texts even where they look like numbers, because the Werte array holds texts. The
// form is therefore kept exactly: "000000" keeps its six zeros, and "87,5" is written with a
// decimal comma. An empty default is allowed, as for the program paths.
constexpr SettingDefinition value(int number, const char* caption, const char* defaultText) {
  return entry(SettingsArray::Werte, number, caption, defaultText, false);
}
// Differs from value() only in the hidden flag. Loading and saving go by number and do not look at
// that flag, so a hidden setting is kept in the registry like the others.
constexpr SettingDefinition hiddenValue(int number, const char* caption, const char* defaultText) {
  return entry(SettingsArray::Werte, number, caption, defaultText, true);
}
// Sets the secret flag and leaves hidden false, so the two properties stay independent. The table
// uses this for Werte 257 alone, and isSecretSetting finds the flag again by array and number.
constexpr SettingDefinition secretValue(int number, const char* caption, const char* defaultText) {
  return entry(SettingsArray::Werte, number, caption, defaultText, false, true);
}

// Colours are red + 256 x green + 65536 x blue, stored as decimal text.
constexpr SettingDefinition colour(int number, const char* caption, const char* decimal) {
  // To read a table entry, divide it back: 49152 is 256 x 192, a pure green of 192; 16711680 is
  // 65536 x 255, full blue; 65535 is 255 + 256 x 255, red and green together and thus yellow. The
  // largest value, 16777215, is white. The text must be plain decimal, without a hexadecimal
  // prefix.
  return entry(SettingsArray::Farben, number, caption, decimal, false);
}
// The hidden counterpart of colour(), used for Farben 15. Its number lies inside the same range as
// the visible colours, so it must not be given to another colour.
constexpr SettingDefinition hiddenColour(int number, const char* caption, const char* decimal) {
  return entry(SettingsArray::Farben, number, caption, decimal, true);
}

// The boolean becomes "1" or "0", the same two texts that loading accepts for a flag. This lets
// texts and flags share one definition type with a single default field, and a table line cannot
// hold a third state by mistake.
constexpr SettingDefinition check(int number, const char* caption, bool ticked) {
  return entry(SettingsArray::Check, number, caption, ticked ? "1" : "0", false);
}
// Hidden checks keep their own default like visible ones: 240 starts ticked and 250 starts clear.
constexpr SettingDefinition hiddenCheck(int number, const char* caption, bool ticked) {
  return entry(SettingsArray::Check, number, caption, ticked ? "1" : "0", true);
}
// Options that exclude each other share a group, and the group is named by the lowest option
// number in it: 15 to 18 form group 15, with 17 selected. In the table each group has exactly one
// selected option; a new option needs the right group, and moving the default means clearing the
// old one as well. A group may have gaps, as group 203 has no 207.
constexpr SettingDefinition option(int number, const char* caption, int group, bool selected) {
  return entry(SettingsArray::Options, number, caption, selected ? "1" : "0", false, false, group);
}

// The dialog's controls with their design values.
constexpr auto kCatalogue = std::to_array<SettingDefinition>({
    value(0, "Linienstärke", "2"),
    value(1, "Linienstärke", "2"),
    value(2, "Faktor", "1"),
    value(5, "Schriftart für Dialoge", "MS Sans Serif"),
    value(6, "Größe", "10"),
    value(10, "Maximaler Tachowert", "200"),
    value(11, "Nadellänge (Abstand zum Rand)", "720"),
    value(12, "Mittelpunktgröße", "50"),
    hiddenValue(13, "VFak", "50"),
    hiddenValue(14, "VAnf", "135"),
    hiddenValue(15, "LLen", "110"),
    hiddenValue(16, "LAbs", "100"),
    value(20, "Nadellänge", "180"),
    value(21, "Mittelpunktgröße", "20"),
    hiddenValue(29, "Wenn keine Daten", "Dummy"),
    hiddenValue(30, "Transparenz Hauptfenster", "255"),
    value(50, "Nacht-Skin per Taste F7", ""),
    value(101, "Bis Limit", "60"),
    value(102, "Bis Limit", "100"),
    value(103, "Bis Limit", "160"),
    value(104, "max. darüber", "3"),
    value(105, "max. darüber", "5"),
    value(106, "max. darüber", "10"),
    value(120, "Garmin Kartenverzeichnis", ""),
    value(150, "Warnbild anzeigen", "8"),
    value(151, "Hintergrundbild", ""),
    value(157, "Tracking Empfindlichkeit", "5"),
    value(200, "Gesamtkilometer Vorgabe", "000000"),
    value(202, "Anpassung an Autotacho (Meter auf 100km)", "0"),
    value(205, "Tachoanpassung bei 50", "0"),
    value(206, "bei 100", "0"),
    value(207, "bei 150", "0"),
    value(210, "Port manuell", "0"),
    value(211, "Baudrate", "4800,n,8,1"),
    value(213, "Sek. bis Menü ausgeblendet wird", "6"),
    value(214, "Zeitzone vorgeben (Std)", "X"),
    value(215, "GeoID vorgeben (m)", "X"),
    value(218, "Sekunden einblenden", "10"),
    value(219, "Sek.", "10"),
    hiddenValue(220, "LastDate", ""),
    value(221, "% lauter bei Sprachausgabe", "50"),
    value(222, "Label1", ""),
    value(223, "Label2", ""),
    value(224, "Label3", ""),
    value(225, "Sprachprofil wählen", ""),
    value(226, "bis", "0"),
    value(227, "km/h unter", "100"),
    value(228, "sek.", "10"),
    value(229, "Niedrigster Wert für Messung (%)", "7"),
    value(230, "1. Regelwert", "30"),
    value(231, "% von 100%", "50"),
    value(232, "2. Regelwert", "80"),
    value(233, "% von 100%", "75"),
    value(234, "3. Regelwert", "140"),
    value(235, "% von 100%", "95"),
    value(236, "Mute Regelwert - Lautstärke auf 0%", "200"),
    value(237, "Name der Anwendung mit Player", ""),
    value(238, "Taste für Pause", "{F2}"),
    value(239, "Taste für Play", "{F2}"),
    value(240, "Verschiebung", "0"),
    value(241, "innerhalb (min)", "20"),
    hiddenValue(242, "Abdunklung", "190"),
    value(244, "Meldungen als Hinweis im Umkreis km", "50"),
    value(245, "MHz - Voreinstellung TMC-Sender", "87,5"),
    value(249, "Port:", "1"),
    value(250, "Diesen Skin laden per F8-Taste:", ""),
    value(251, "1. Programmpfad", ""),
    value(252, "2. Programmpfad", ""),
    value(253, "3. Programmpfad", ""),
    value(254, "4. Programmpfad", ""),
    hiddenValue(255, "min. Download Intervall", "8"),
    value(256, "User", ""),
    secretValue(257, "Passwort", ""),
    value(258, "Interval", "300"),
    hiddenValue(259, "Online-Tracking Einstellungen", "Dummy"),
    value(260, "Werten", "20"),

    colour(0, "Farbe", "32768"),
    colour(1, "Farbe", "16777215"),
    colour(5, "Farbe Nadel", "16777215"),
    colour(6, "Farbe", "16777215"),
    colour(8, "Farbe Nadel", "16777215"),
    colour(10, "Farbe", "16777215"),
    colour(11, "Farbe", "16777215"),
    colour(12, "Achtung", "255"),
    colour(13, "Stau", "16711680"),
    colour(14, "Frei", "49152"),
    hiddenColour(15, "Standard", "0"),
    colour(20, "Farbe für Tracking in Karte", "1361940"),
    colour(150, "Hintergrundfarbe", "0"),
    colour(151, "Textfarbe", "65535"),

    check(0, "Höhenprofil anzeigen", true),
    check(1, "Maxwert anzeigen in Grafik", true),
    check(2, "Geschwindigkeitsprofil anzeigen", true),
    check(3, "Maxwert anzeigen in Grafik", true),
    check(4, "Schriftfarbe wie Linienfarbe", false),
    check(5, "Profil füllen mit Linienfarbe", true),
    check(20, "Aktive Navigationsdaten anzeigen", true),
    check(21, "Aktives Navigationsziel anzeigen", true),
    check(30, "Empfangsbalken anzeigen", true),
    check(35, "Anzeigen", true),
    check(36, "Langer Text", true),
    check(38, "Senderinformationen/Songtitel Anzeige", true),
    check(39, "GPS Rohdaten ausgeben", true),
    check(40, "Allgemeines Info-Fenster", true),
    check(41, "GPS Status anzeigen", true),
    check(42, "Sat-System", true),
    check(43, "Satelliteninfos anzeigen", true),
    check(44, "Textinfo zur GPS-Geschwindigkeit", true),
    check(45, "Zeitmessung bis/seit FIX", true),
    check(46, "Uhrzeit", true),
    check(47, "Textinfo zum Empfang", true),
    check(48, "Textinfo zur aktuellen Höhe", true),
    check(49, "GeoID anzeigen", false),
    check(50, "Textinfo zur Min/Mittel/Max Höhe", true),
    check(51, "Kilometerzähler anzeigen", true),
    check(60, "Tacho anzeigen", true),
    check(61, "Nur Nadel anzeigen", false),
    check(62, "angepasste Werte für alles nehmen", false),
    check(63, "Geschwindigkeitswerte als Markierung", true),
    check(64, "Geschwindigkeit auch als Text anzeigen", false),
    check(65, "Kompass anzeigen", true),
    check(66, "Nur Nadel anzeigen", false),
    check(67, "Genordet (Nadel fest)", false),
    check(70, "Satellitenposition anzeigen", true),
    check(71, "Komplette Linierung", false),
    check(72, "Zusatzinfo darunter", false),
    check(80, "NachtSkin automatisch laden", false),
    check(101, "Infoleisten oben anzeigen", true),
    check(102, "Zielort", true),
    check(103, "Aktuelle Strasse", true),
    check(105, "Infoleiste unten anzeigen", true),
    check(106, "Geschwindigkeit - Entfernung - Dauer", true),
    check(107, "Aktuelle Strasse - Fahrtstrecke - Dauer", false),
    check(110, "Geschwindigkeitsbegrenzung anzeigen", true),
    check(111, "Akustisch und optisch warnen", false),
    check(115, "Zielrichtung anzeigen", true),
    check(116, "Hausnummern in Karte anzeigen", true),
    check(118, "Garmin-Karten für Anzeige vorziehen", true),
    hiddenCheck(119, "Garmin-Karten bei Routing vorziehen", true),
    check(120, "Offroad-/Wanderwege anzeigen", false),
    check(121, "Gebäude in Karte anzeigen", false),
    check(140, "QWERTZ-Tastatur anzeigen", false),
    check(145, "Internetzugriff nur bei Onlineverbindung", true),
    check(150, "Schnell-Startmenü verwenden", true),
    check(151, "Fenster integriert starten", true),
    check(155, "Offline", false),
    check(156, "Auto-Upload nach", true),
    check(200, "Port automatisch suchen", true),
    check(201, "Touchscreen benutzen", true),
    check(202, "Datensatz-Checksum prüfen", true),
    check(203, "Wenn minimiert nur als Tray-Symbol", false),
    check(204, "Miles/hour anstelle von km/h", false),
    check(205, "Wave-Volume automatisch regeln", true),
    check(207, "Helligkeit automatisch regeln", false),
    check(208, "Nicht aufhellen bei Programmende", false),
    check(209, "PC Uhr nach GPS-Zeit stellen", false),
    check(210, "GeoID von Höhe abziehen", false),
    hiddenCheck(211, "PC-Zeit für Navigon NCK korrigieren", false),
    check(212, "Touchscreen-Menü anzeigen", true),
    check(213, "Menü immer über ganzen Bildschirm", false),
    check(214, "in Vordergrund holen bei minimiert", true),
    check(215, "GPS-Splitter auch per XPort2", false),
    check(216, "Nur VTG und GGA senden per Splitter", false),
    check(217, "TMC/RDS Empfänger", false),
    check(218, "TMC an Splitter (XPort2)", true),
    check(219, "TMC mit aufzeichnen", false),
    check(220, "Im Vordergrund", true),
    check(221, "Menü ausblenden", true),
    check(222, "Hinweise per Sprachausgabe", false),
    check(223, "Fehler per Sprachausgabe", false),
    check(224, "Messungen per Sprachausgabe", false),
    check(225, "Meldungen / POI per Sprachausgabe", false),
    check(226, "Begrüssung etc. per Sprachausgabe", false),
    check(227, "Informationen in Intervallen ansagen", false),
    check(228, "Navigation per Sprachausgabe", false),
    check(229, "Skin automatisch laden bei Navigation", false),
    check(230, "Beschleunigung messen (automatisch)", true),
    check(231, "Beschleunigung messen nach Vorgabe", false),
    check(232, "Steigungen+Gefälle messen (auto)", true),
    check(233, "Playerleiste/Touchscreen mitstarten", false),
    check(234, "Werte im Infofenster ausgeben", false),
    check(235, "Im Profil anzeigen mit großer Schrift", true),
    check(236, "extra Abdunklung verwenden", true),
    check(238, "Player anhalten bei Sprachausgabe", true),
    check(239, "Erweiterte Menüs", false),
    hiddenCheck(240, "POI Verwaltung aktivieren", true),
    check(241, "Mini POI-Anzeige mit Navi starten", true),
    check(243, "NaviProgramm beendet auch Programm", false),
    check(244, "Tool beendet Winamp/Mediaplayer", false),
    check(245, "Navi-Ansagen überwachen", true),
    check(246, "Zu Navi wechseln für", true),
    check(247, "spez. RDS/FM-Modul angeschlossen", false),
    check(248, "Eigener COM-Port", false),
    check(249, "Fehlerhinweise überspringen", false),
    hiddenCheck(250, "Blitzerhinweis gelesen", false),
    check(251, "Mauszeiger ausblenden", false),
    check(252, "Screensaver ausschalten", false),
    hiddenCheck(253, "Daten löschen nach Import", false),
    hiddenCheck(254, "Weitergabe OK", true),
    hiddenCheck(255, "Download aus Internet", false),
    hiddenCheck(256, "weiterleiten an virtuellen Port", false),
    hiddenCheck(257, "TMC-Hinweis gelesen", false),

    option(0, "Streckenbezogen", 0, true),
    option(1, "Zeitbezogen", 0, false),
    option(2, "Dynamisch nach Datenmenge", 0, false),
    option(10, "Satelliten als Ziffer", 10, true),
    option(11, "als Striche", 10, false),
    option(15, "Grad.Min (NMEA)", 15, false),
    option(16, "Grad°Min'", 15, false),
    option(17, "Grad°Min'Sek\"", 15, true),
    option(18, "Grad.Dezimal°", 15, false),
    option(25, "Himmelsrichtung", 25, true),
    option(26, "Gradangabe", 25, false),
    option(30, "Empfangsqualität als Zusatzinfo", 30, true),
    option(31, "Position als Zusatzinfo", 30, false),
    option(150, "Standard", 150, false),
    option(151, "Verkleinern", 150, true),
    option(152, "Ausblenden", 150, false),
    option(200, "Schneller Bildaufbau, schlechte Grafik", 200, false),
    option(201, "Normaler Bildaufbau, gute Grafik", 200, false),
    option(202, "Langsamer Bildaufbau, sehr gute Grafik", 200, true),
    option(203, "Standard", 203, true),
    option(204, "Fun", 203, false),
    option(205, "Vornehm", 203, false),
    option(206, "Sexy", 203, false),
    option(208, "Shuffle", 203, false),
    option(210, "Reset Tageskilometer manuell", 210, false),
    option(211, "Reset bei Programmstart", 210, false),
    option(212, "Reset täglich", 210, true),
    option(213, "bei \"Start\"", 210, false),
    option(215, "schnelles Fahrzeug (4-8 Sek)", 215, false),
    option(216, "normales Fahrzeug (8-16 Sek)", 215, true),
    option(217, "langsames Fahrzeug (16-32 Sek)", 215, false),
    option(220, "bei Start", 220, false),
    option(221, "nach Fix", 220, true),
    option(222, "per Taste 1", 220, false),
    option(223, "bei Start", 223, false),
    option(224, "nach Fix", 223, false),
    option(225, "per Taste 2", 223, true),
    option(226, "bei Start", 226, false),
    option(227, "nach Fix", 226, false),
    option(228, "per Taste 3", 226, true),
    option(229, "bei Start", 229, false),
    option(230, "nach Fix", 229, false),
    option(231, "per Taste 4", 229, true),
});

}  // namespace

// A view of the table itself, not a copy. The table is a constant with static storage, so the span
// stays valid for the whole run and can be kept. Entries come array by array, in the order Werte,
// Farben, Check, Options, with rising numbers inside each array.
std::span<const SettingDefinition> settingsCatalogue() { return kCatalogue; }

// Returns a pointer into the constant table, which the caller must not delete, or null when the
// number has no entry, as with Werte 3 or Options 207. Such gaps are normal, so callers have to
// test the result before using it.
const SettingDefinition* findSetting(SettingsArray array, int number) {
  const auto found = std::find_if(kCatalogue.begin(), kCatalogue.end(), [&](const auto& setting) {
    // Both parts are needed, because the numbers repeat between the arrays: 0 is a line width in
    // Werte, a colour in Farben, a tick in Check and a choice in Options. If a pair were entered
    // twice, the first entry would win, and the second would still show up in the span. Captions
    // do not identify a setting either, since several are simply "Farbe".
    return setting.array == array && setting.number == number;
  });
  // The iterator of a standard array need not be a plain pointer, so it is dereferenced and its
  // address taken; this is allowed only after the end has been ruled out.
  return found == kCatalogue.end() ? nullptr : &*found;
}

// The highest valid number, itself included: loops run up to and with it, and a list needs one
// element more, so 260 means 261 texts. Each bound equals the number of the array's last table
// entry. An entry added behind it also needs a higher bound here, or the loops over the store
// would neither load nor save it.
int upperBound(SettingsArray array) {
  switch (array) {
    case SettingsArray::Werte:
      return 260;
    case SettingsArray::Farben:
      return 151;
    case SettingsArray::Check:
      // Check 257 is a hidden entry, so the bound cannot be taken from the visible controls alone.
      return 257;
    case SettingsArray::Options:
      return 231;
  }
  // Reached only for a number outside the enumerators. With -1 a loop from 0 up to the bound does
  // not run at all, so no element is touched.
  return -1;
}

// The name is appended to the program's key, so Werte lie in "Software\\Korvian\\Werte". These
// texts are part of the stored format: after renaming one, values already saved would no longer be
// found and the array would load with its defaults.
QString registrySubkey(SettingsArray array) {
  switch (array) {
    case SettingsArray::Werte:
      return QStringLiteral("Werte");
    case SettingsArray::Farben:
      return QStringLiteral("Farben");
    case SettingsArray::Check:
      return QStringLiteral("Check");
    case SettingsArray::Options:
      return QStringLiteral("Options");
  }
  return {};
}

// Array and number must be given together: Werte 257 is secret, while Check 257 is an ordinary
// flag with the same number.
bool isSecretSetting(SettingsArray array, int number) {
  const SettingDefinition* setting = findSetting(array, number);
  // The null test has to come first, as it keeps the flag from being read through a null pointer.
  // A number without an entry is thus reported as not secret.
  return setting != nullptr && setting->secret;
}

}  // namespace korvian

/*
 * Holds the settings dialog's controls as one table built at compile time and answers lookups by
 * array and number from it. Small builder functions turn a caption and a default into a full row,
 * and the chained frame and mark calls each return a changed copy that becomes the stored row.
 * findSetting scans the table, isSecretSetting builds on findSetting, and callers that want all
 * rows take the span from settingsCatalogue. The upper bounds are written out in a switch of their
 * own, so a new highest number has to go both into the table and into upperBound.
 */
#include "main/shell/settings/settings_catalogue.h"

#include <algorithm>
#include <array>

namespace korvian {
namespace {

// All the builders below end here, so a row's field order is fixed in one place. The two trailing
// parameters have defaults because few rows need them: secret is false unless secretValue asks for
// it, and optionGroup is -1 for everything but option buttons.
constexpr SettingDefinition entry(SettingsArray array, int number, const char* caption,
                                  const char* defaultText, bool hidden, bool secret = false,
                                  int optionGroup = -1) {
  // The braces fill SettingDefinition by position, so this list has to follow the order of the
  // struct's fields. The last three values are frame, expert and readOnly in their neutral state;
  // inFrame, asExpert and asReadOnly change them afterwards on a copy, which is why each table row
  // uses the result of the whole chain.
  return {array, number, caption, defaultText, hidden, secret, optionGroup, -1, false, false};
}
// The default stays plain text and is not parsed here, so its exact spelling survives: "000000"
// keeps its six digits and "87,5" keeps its decimal comma. Code that needs a number has to convert
// the text itself.
constexpr SettingDefinition value(int number, const char* caption, const char* defaultText) {
  return entry(SettingsArray::Werte, number, caption, defaultText, false);
}
// A hidden row is still a full catalogue entry: findSetting returns it and its number counts
// towards the upper bound. Only the hidden mark sets it apart from a row made by value, so code
// that walks the catalogue to show controls has to test that mark.
constexpr SettingDefinition hiddenValue(int number, const char* caption, const char* defaultText) {
  return entry(SettingsArray::Werte, number, caption, defaultText, true);
}
// Passes false for hidden and true for secret, two neighbouring flags of the same type that the
// compiler cannot tell apart if they are swapped. The control itself therefore counts as visible;
// the secret mark is what isSecretSetting reports, and listableValueSettings drops the number
// because of it.
constexpr SettingDefinition secretValue(int number, const char* caption, const char* defaultText) {
  return entry(SettingsArray::Werte, number, caption, defaultText, false, true);
}

// Colours are red + 256 x green + 65536 x blue, stored as decimal text.
constexpr SettingDefinition colour(int number, const char* caption, const char* decimal) {
  // To read a default, split it from the top: 1361940 holds 20 x 65536 = 1310720 for blue, the
  // remaining 51220 holds 200 x 256 = 51200 for green, and 20 is left for red. In the same way
  // 16711680 is 255 x 65536, pure blue, and 255 is pure red.
  return entry(SettingsArray::Farben, number, caption, decimal, false);
}
// Takes the same decimal text as colour, with red in the lowest byte. A hexadecimal web colour has
// red in the highest byte, so it must have its red and blue swapped before it is converted to
// decimal for this table.
constexpr SettingDefinition hiddenColour(int number, const char* caption, const char* decimal) {
  return entry(SettingsArray::Farben, number, caption, decimal, true);
}

// The flag becomes the text "1" or "0" so that checks share the defaultText field with values and
// colours. Code that reads the default back has to compare the text and not the pointer, which is
// non-null in both cases.
constexpr SettingDefinition check(int number, const char* caption, bool ticked) {
  return entry(SettingsArray::Check, number, caption, ticked ? "1" : "0", false);
}
// Hidden says nothing about the default: number 254 is hidden and starts as "1", while number 253
// is hidden and starts as "0".
constexpr SettingDefinition hiddenCheck(int number, const char* caption, bool ticked) {
  return entry(SettingsArray::Check, number, caption, ticked ? "1" : "0", true);
}
// The group is the number of its first button, so the buttons 15 to 18 all carry group 15. Each
// group needs exactly one row with selected set to true; in that group it is button 17. When a
// first button is renumbered, the group argument of all its companions has to change with it.
constexpr SettingDefinition option(int number, const char* caption, int group, bool selected) {
  // The secret argument is spelled out although it equals its default, because the group comes
  // after it. Without it, a group of 10 would be converted to bool and land in secret as true,
  // while optionGroup stayed at -1, and the call would still compile.
  return entry(SettingsArray::Options, number, caption, selected ? "1" : "0", false, false, group);
}

// The dialog's controls with their design values, each with its frame and its marks.
constexpr auto kCatalogue = std::to_array<SettingDefinition>({
    value(0, "Linienstärke", "2").inFrame(0),
    value(1, "Linienstärke", "2").inFrame(0),
    value(2, "Faktor", "1").inFrame(0),
    value(5, "Schriftart für Dialoge", "MS Sans Serif").inFrame(23).asReadOnly(),
    value(6, "Größe", "10").inFrame(23).asReadOnly(),
    value(10, "Maximaler Tachowert", "200").inFrame(6),
    value(11, "Nadellänge (Abstand zum Rand)", "720").inFrame(6),
    value(12, "Mittelpunktgröße", "50").inFrame(6),
    hiddenValue(13, "VFak", "50").inFrame(6),
    hiddenValue(14, "VAnf", "135").inFrame(6),
    hiddenValue(15, "LLen", "110").inFrame(6),
    hiddenValue(16, "LAbs", "100").inFrame(6),
    value(20, "Nadellänge", "180").inFrame(7),
    value(21, "Mittelpunktgröße", "20").inFrame(7),
    hiddenValue(29, "Wenn keine Daten", "Dummy").inFrame(16),
    hiddenValue(30, "Transparenz Hauptfenster", "255").inFrame(13),
    value(50, "Nacht-Skin per Taste F7", "").inFrame(13).asExpert(),
    value(101, "Bis Limit", "60").inFrame(24).asExpert(),
    value(102, "Bis Limit", "100").inFrame(24).asExpert(),
    value(103, "Bis Limit", "160").inFrame(24).asExpert(),
    value(104, "max. darüber", "3").inFrame(24).asExpert(),
    value(105, "max. darüber", "5").inFrame(24).asExpert(),
    value(106, "max. darüber", "10").inFrame(24).asExpert(),
    value(120, "Garmin Kartenverzeichnis", "").inFrame(25),
    value(150, "Warnbild anzeigen", "8").inFrame(16).asExpert(),
    value(151, "Hintergrundbild", "").inFrame(16).asExpert(),
    value(157, "Tracking Empfindlichkeit", "5").inFrame(18),
    value(200, "Gesamtkilometer Vorgabe", "000000").inFrame(11),
    value(202, "Anpassung an Autotacho (Meter auf 100km)", "0").inFrame(11),
    value(205, "Tachoanpassung bei 50", "0").inFrame(6),
    value(206, "bei 100", "0").inFrame(6),
    value(207, "bei 150", "0").inFrame(6),
    value(210, "Port manuell", "0").inFrame(9).asExpert(),
    value(211, "Baudrate", "4800,n,8,1").inFrame(9).asExpert(),
    value(213, "Sek. bis Menü ausgeblendet wird", "6").inFrame(10).asExpert(),
    value(214, "Zeitzone vorgeben (Std)", "X").inFrame(9).asExpert(),
    value(215, "GeoID vorgeben (m)", "X").inFrame(9).asExpert(),
    value(218, "Sekunden einblenden", "10").inFrame(1).asExpert(),
    value(219, "Sek.", "10").inFrame(20),
    hiddenValue(220, "LastDate", "").inFrame(11),
    value(221, "% lauter bei Sprachausgabe", "50").inFrame(20).asExpert(),
    value(222, "Ton für Hinweise", "").inFrame(19).asExpert(),
    value(223, "Ton für Fehler", "").inFrame(19).asExpert(),
    value(224, "Ton für Messungen", "").inFrame(19).asExpert(),
    value(225, "Sprachprofil wählen", "").inFrame(19).asExpert(),
    value(226, "bis", "0").inFrame(1),
    value(227, "km/h unter", "100").inFrame(1),
    value(228, "sek.", "10").inFrame(1),
    value(229, "Niedrigster Wert für Messung (%)", "7").inFrame(1),
    value(230, "1. Regelwert", "30").inFrame(12).asExpert(),
    value(231, "% von 100%", "50").inFrame(12).asExpert(),
    value(232, "2. Regelwert", "80").inFrame(12).asExpert(),
    value(233, "% von 100%", "75").inFrame(12).asExpert(),
    value(234, "3. Regelwert", "140").inFrame(12).asExpert(),
    value(235, "% von 100%", "95").inFrame(12).asExpert(),
    value(236, "Mute Regelwert - Lautstärke auf 0%", "200").inFrame(12).asExpert(),
    value(237, "Name der Anwendung mit Player", "").inFrame(20).asExpert(),
    value(238, "Taste für Pause", "{F2}").inFrame(20).asExpert(),
    value(239, "Taste für Play", "{F2}").inFrame(20).asExpert(),
    value(240, "Verschiebung", "0").inFrame(13).asExpert(),
    value(241, "innerhalb (min)", "20").inFrame(13).asExpert(),
    hiddenValue(242, "Abdunklung", "190").inFrame(13),
    value(244, "Meldungen als Hinweis im Umkreis km", "50").inFrame(14).asExpert(),
    value(245, "MHz - Voreinstellung TMC-Sender", "87,5").inFrame(14).asExpert(),
    value(249, "Port:", "1").inFrame(14).asExpert(),
    value(250, "Diesen Skin laden per F8-Taste:", "").inFrame(15),
    value(251, "1. Programmpfad", "").inFrame(22),
    value(252, "2. Programmpfad", "").inFrame(22),
    value(253, "3. Programmpfad", "").inFrame(22),
    value(254, "4. Programmpfad", "").inFrame(22),
    hiddenValue(255, "min. Download Intervall", "8").inFrame(14),
    secretValue(256, "User", "").inFrame(18),
    secretValue(257, "Passwort", "").inFrame(18),
    value(258, "Interval", "300").inFrame(18).asExpert(),
    hiddenValue(259, "Online-Tracking Einstellungen", "Dummy").inFrame(18),
    value(260, "Werten", "20").inFrame(18).asExpert(),

    colour(0, "Farbe", "32768").inFrame(0),
    colour(1, "Farbe", "16777215").inFrame(0),
    colour(5, "Farbe Nadel", "16777215").inFrame(6),
    colour(6, "Farbe", "16777215").inFrame(6),
    colour(8, "Farbe Nadel", "16777215").inFrame(7),
    colour(10, "Farbe", "16777215").inFrame(8),
    colour(11, "Farbe", "16777215").inFrame(8),
    colour(12, "Achtung", "255").inFrame(14).asExpert(),
    colour(13, "Stau", "16711680").inFrame(14).asExpert(),
    colour(14, "Frei", "49152").inFrame(14).asExpert(),
    hiddenColour(15, "Standard", "0").inFrame(14),
    colour(20, "Farbe für Tracking in Karte", "1361940").inFrame(18).asExpert(),
    colour(150, "Hintergrundfarbe", "0").inFrame(16).asExpert(),
    colour(151, "Textfarbe", "65535").inFrame(16).asExpert(),

    check(0, "Höhenprofil anzeigen", true).inFrame(0),
    check(1, "Maxwert anzeigen in Grafik", true).inFrame(0),
    check(2, "Geschwindigkeitsprofil anzeigen", true).inFrame(0),
    check(3, "Maxwert anzeigen in Grafik", true).inFrame(0),
    check(4, "Schriftfarbe wie Linienfarbe", false).inFrame(0),
    check(5, "Profil füllen mit Linienfarbe", true).inFrame(0),
    check(20, "Aktive Navigationsdaten anzeigen", true).inFrame(5),
    check(21, "Aktives Navigationsziel anzeigen", true).inFrame(5),
    check(30, "Empfangsbalken anzeigen", true).inFrame(3),
    check(35, "Anzeigen", true).inFrame(4),
    check(36, "Langer Text", true).inFrame(4),
    check(38, "Senderinformationen/Songtitel Anzeige", true).inFrame(5),
    check(39, "GPS Rohdaten ausgeben", true).inFrame(5),
    check(40, "Allgemeines Info-Fenster", true).inFrame(5),
    check(41, "GPS Status anzeigen", true).inFrame(5),
    check(42, "Sat-System", true).inFrame(5),
    check(43, "Satelliteninfos anzeigen", true).inFrame(5),
    check(44, "Textinfo zur GPS-Geschwindigkeit", true).inFrame(5),
    check(45, "Zeitmessung bis/seit FIX", true).inFrame(5),
    check(46, "Uhrzeit", true).inFrame(5),
    check(47, "Textinfo zum Empfang", true).inFrame(3),
    check(48, "Textinfo zur aktuellen Höhe", true).inFrame(5),
    check(49, "GeoID anzeigen", false).inFrame(5),
    check(50, "Textinfo zur Min/Mittel/Max Höhe", true).inFrame(5),
    check(51, "Kilometerzähler anzeigen", true).inFrame(5),
    check(60, "Tacho anzeigen", true).inFrame(6),
    check(61, "Nur Nadel anzeigen", false).inFrame(6),
    check(62, "angepasste Werte für alles nehmen", false).inFrame(6),
    check(63, "Geschwindigkeitswerte als Markierung", true).inFrame(6),
    check(64, "Geschwindigkeit auch als Text anzeigen", false).inFrame(6),
    check(65, "Kompass anzeigen", true).inFrame(7),
    check(66, "Nur Nadel anzeigen", false).inFrame(7),
    check(67, "Genordet (Nadel fest)", false).inFrame(7),
    check(70, "Satellitenposition anzeigen", true).inFrame(8),
    check(71, "Komplette Linierung", false).inFrame(8),
    check(72, "Zusatzinfo darunter", false).inFrame(8),
    check(80, "NachtSkin automatisch laden", false).inFrame(13).asExpert(),
    check(101, "Infoleisten oben anzeigen", true).inFrame(24),
    check(102, "Zielort", true).inFrame(24).asExpert(),
    check(103, "Aktuelle Strasse", true).inFrame(24).asExpert(),
    check(105, "Infoleiste unten anzeigen", true).inFrame(24),
    check(106, "Geschwindigkeit - Entfernung - Dauer", true).inFrame(24).asExpert(),
    check(107, "Aktuelle Strasse - Fahrtstrecke - Dauer", false).inFrame(24).asExpert(),
    check(110, "Geschwindigkeitsbegrenzung anzeigen", true).inFrame(24),
    check(111, "Akustisch und optisch warnen", false).inFrame(24).asExpert(),
    check(115, "Zielrichtung anzeigen", true).inFrame(24),
    check(116, "Hausnummern in Karte anzeigen", true).inFrame(24),
    check(118, "Garmin-Karten für Anzeige vorziehen", true).inFrame(25).asExpert(),
    hiddenCheck(119, "Garmin-Karten bei Routing vorziehen", true).inFrame(25),
    check(120, "Offroad-/Wanderwege anzeigen", false).inFrame(25),
    check(121, "Gebäude in Karte anzeigen", false).inFrame(25),
    check(140, "QWERTZ-Tastatur anzeigen", false).inFrame(23),
    check(145, "Internetzugriff nur bei Onlineverbindung", true).inFrame(23).asExpert(),
    check(150, "Schnell-Startmenü verwenden", true).inFrame(10),
    check(151, "Fenster integriert starten", true).inFrame(10).asExpert(),
    check(155, "Offline", false).inFrame(18),
    check(156, "Auto-Upload nach", true).inFrame(18),
    check(200, "Port automatisch suchen", true).inFrame(9).asExpert(),
    check(201, "Touchscreen benutzen", true).inFrame(10),
    check(202, "Datensatz-Checksum prüfen", true).inFrame(9).asExpert(),
    check(203, "Wenn minimiert nur als Tray-Symbol", false).inFrame(10),
    check(204, "Miles/hour anstelle von km/h", false).inFrame(10).asExpert(),
    check(205, "Wave-Volume automatisch regeln", true).inFrame(12),
    check(207, "Helligkeit automatisch regeln", false).inFrame(13),
    check(208, "Nicht aufhellen bei Programmende", false).inFrame(13).asExpert(),
    check(209, "PC Uhr nach GPS-Zeit stellen", false).inFrame(9),
    check(210, "GeoID von Höhe abziehen", false).inFrame(9).asExpert(),
    hiddenCheck(211, "PC-Zeit für Navigon NCK korrigieren", false).inFrame(23),
    check(212, "Touchscreen-Menü anzeigen", true).inFrame(10).asExpert(),
    check(213, "Menü immer über ganzen Bildschirm", false).inFrame(10).asExpert(),
    check(214, "in Vordergrund holen bei minimiert", true).inFrame(10).asExpert(),
    check(215, "GPS-Splitter auch per XPort2", false).inFrame(9),
    check(216, "Nur VTG und GGA senden per Splitter", false).inFrame(9).asExpert(),
    check(217, "TMC/RDS Empfänger", false).inFrame(14),
    check(218, "TMC an Splitter (XPort2)", true).inFrame(14).asExpert(),
    check(219, "TMC mit aufzeichnen", false).inFrame(14).asExpert(),
    check(220, "Im Vordergrund", true).inFrame(15).asExpert(),
    check(221, "Menü ausblenden", true).inFrame(15).asExpert(),
    check(222, "Hinweise per Sprachausgabe", false).inFrame(19),
    check(223, "Fehler per Sprachausgabe", false).inFrame(19),
    check(224, "Messungen per Sprachausgabe", false).inFrame(19),
    check(225, "Meldungen / POI per Sprachausgabe", false).inFrame(19),
    check(226, "Begrüssung etc. per Sprachausgabe", false).inFrame(19),
    check(227, "Informationen in Intervallen ansagen", false).inFrame(19),
    check(228, "Navigation per Sprachausgabe", false).inFrame(19),
    check(229, "Skin automatisch laden bei Navigation", false).inFrame(15),
    check(230, "Beschleunigung messen (automatisch)", true).inFrame(1),
    check(231, "Beschleunigung messen nach Vorgabe", false).inFrame(1),
    check(232, "Steigungen+Gefälle messen (auto)", true).inFrame(1),
    check(233, "Playerleiste/Touchscreen mitstarten", false).inFrame(15),
    check(234, "Werte im Infofenster ausgeben", false).inFrame(1).asExpert(),
    check(235, "Im Profil anzeigen mit großer Schrift", true).inFrame(1).asExpert(),
    check(236, "extra Abdunklung verwenden", true).inFrame(13).asExpert(),
    check(238, "Player anhalten bei Sprachausgabe", true).inFrame(20),
    check(239, "Erweiterte Menüs", false).inFrame(-1),
    hiddenCheck(240, "POI Verwaltung aktivieren", true).inFrame(16),
    check(241, "Mini POI-Anzeige mit Navi starten", true).inFrame(16),
    check(243, "NaviProgramm beendet auch Programm", false).inFrame(22).asExpert(),
    check(244, "Tool beendet Winamp/Mediaplayer", false).inFrame(22).asExpert(),
    check(245, "Navi-Ansagen überwachen", true).inFrame(20),
    check(246, "Zu Navi wechseln für", true).inFrame(20),
    check(247, "spez. RDS/FM-Modul angeschlossen", false).inFrame(14).asExpert(),
    check(248, "Eigener COM-Port", false).inFrame(14).asExpert(),
    check(249, "Fehlerhinweise überspringen", false).inFrame(10),
    hiddenCheck(250, "Blitzerhinweis gelesen", false).inFrame(-1),
    check(251, "Mauszeiger ausblenden", false).inFrame(23),
    check(252, "Screensaver ausschalten", false).inFrame(23),
    hiddenCheck(253, "Daten löschen nach Import", false).inFrame(16),
    hiddenCheck(254, "Weitergabe OK", true).inFrame(14),
    hiddenCheck(255, "Download aus Internet", false).inFrame(14),
    hiddenCheck(256, "weiterleiten an virtuellen Port", false).inFrame(14),
    hiddenCheck(257, "TMC-Hinweis gelesen", false).inFrame(14),

    option(0, "Streckenbezogen", 0, true).inFrame(0),
    option(1, "Zeitbezogen", 0, false).inFrame(0),
    option(2, "Dynamisch nach Datenmenge", 0, false).inFrame(0),
    option(10, "Satelliten als Ziffer", 10, true).inFrame(3),
    option(11, "als Striche", 10, false).inFrame(3),
    option(15, "Grad.Min (NMEA)", 15, false).inFrame(4),
    option(16, "Grad°Min'", 15, false).inFrame(4),
    option(17, "Grad°Min'Sek\"", 15, true).inFrame(4),
    option(18, "Grad.Dezimal°", 15, false).inFrame(4),
    option(25, "Himmelsrichtung", 25, true).inFrame(7),
    option(26, "Gradangabe", 25, false).inFrame(7),
    option(30, "Empfangsqualität als Zusatzinfo", 30, true).inFrame(8),
    option(31, "Position als Zusatzinfo", 30, false).inFrame(8),
    option(150, "Standard", 150, false).inFrame(16).asExpert(),
    option(151, "Verkleinern", 150, true).inFrame(16).asExpert(),
    option(152, "Ausblenden", 150, false).inFrame(16).asExpert(),
    option(200, "Schneller Bildaufbau, schlechte Grafik", 200, false).inFrame(17),
    option(201, "Normaler Bildaufbau, gute Grafik", 200, false).inFrame(17),
    option(202, "Langsamer Bildaufbau, sehr gute Grafik", 200, true).inFrame(17),
    option(203, "Standard", 203, true).inFrame(19).asExpert(),
    option(204, "Fun", 203, false).inFrame(19).asExpert(),
    option(205, "Vornehm", 203, false).inFrame(19).asExpert(),
    option(206, "Sexy", 203, false).inFrame(19).asExpert(),
    option(208, "Shuffle", 203, false).inFrame(19).asExpert(),
    option(210, "Reset Tageskilometer manuell", 210, false).inFrame(11),
    option(211, "Reset bei Programmstart", 210, false).inFrame(11),
    option(212, "Reset täglich", 210, true).inFrame(11),
    option(213, "bei \"Start\"", 210, false).inFrame(11),
    option(215, "schnelles Fahrzeug (4-8 Sek)", 215, false).inFrame(1),
    option(216, "normales Fahrzeug (8-16 Sek)", 215, true).inFrame(1),
    option(217, "langsames Fahrzeug (16-32 Sek)", 215, false).inFrame(1),
    option(220, "bei Start", 220, false).inFrame(22),
    option(221, "nach Fix", 220, true).inFrame(22),
    option(222, "per Taste 1", 220, false).inFrame(22),
    option(223, "bei Start", 223, false).inFrame(22),
    option(224, "nach Fix", 223, false).inFrame(22),
    option(225, "per Taste 2", 223, true).inFrame(22),
    option(226, "bei Start", 226, false).inFrame(22),
    option(227, "nach Fix", 226, false).inFrame(22),
    option(228, "per Taste 3", 226, true).inFrame(22),
    option(229, "bei Start", 229, false).inFrame(22),
    option(230, "nach Fix", 229, false).inFrame(22),
    option(231, "per Taste 4", 229, true).inFrame(22),
});

}  // namespace

// The span refers to the constant table itself and copies nothing. Since the table has static
// storage, the span and pointers to its rows stay valid for the whole run of the program, and
// callers may keep them.
std::span<const SettingDefinition> settingsCatalogue() { return kCatalogue; }

// Searches the table from the front and returns the first match, so a number entered twice in one
// array would make the later row unreachable. The cost grows with the table on every call, and
// isSecretSetting pays it too. The search does not depend on the order of the rows.
const SettingDefinition* findSetting(SettingsArray array, int number) {
  const auto found = std::find_if(kCatalogue.begin(), kCatalogue.end(), [&](const auto& setting) {
    // Both parts are needed because the arrays number their settings independently. Number 257,
    // for instance, is a secret text in Werte and a hidden check in Check; comparing the number
    // alone would return the Werte row for both, as it comes first.
    return setting.array == array && setting.number == number;
  });
  // A missing number is an ordinary result, since the numbering has gaps, so callers have to test
  // for nullptr before they use the row. The expression &*found turns the iterator into a plain
  // pointer, which also works where the library's array iterator is a class.
  return found == kCatalogue.end() ? nullptr : &*found;
}

// Returns the highest number and not a count: an array that can be indexed by every number up to
// the bound needs one slot more, so 261 slots for Werte with 0 to 260. The figures are constants
// that must equal the number of the last row of each array in the table.
int upperBound(SettingsArray array) {
  switch (array) {
    case SettingsArray::Werte:
      // This is the number of the last value row. Numbers below it need not have a row; 45, for
      // example, lies within the bound but findSetting returns nullptr for it.
      return 260;
    case SettingsArray::Farben:
      return 151;
    case SettingsArray::Check:
      return 257;
    case SettingsArray::Options:
      return 231;
  }
  // Reached only by a value that is none of the four enumerators. With -1 a loop from 0 up to and
  // including the bound runs zero times, and a size computed as bound plus one is 0.
  return -1;
}

// These texts are more than labels: isSecretStoredValue finds the array by comparing a key's last
// part with them. Changing one would make the matching there miss names already stored under the
// old spelling, and numbered secrets of that array would no longer be recognised under it.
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

// Answers false both for a row without the mark and for a number without a row, so false does not
// prove that the setting exists. For example, Werte 257 gives true, Check 257 gives false because
// its row is not marked, and Werte 45 gives false because there is no row.
bool isSecretSetting(SettingsArray array, int number) {
  const SettingDefinition* setting = findSetting(array, number);
  // The null test has to stand first: the && then skips the access to secret for numbers in the
  // gaps. The listing code relies on this, as it asks about each slot from its first number on,
  // including those without a control.
  return setting != nullptr && setting->secret;
}

}  // namespace korvian

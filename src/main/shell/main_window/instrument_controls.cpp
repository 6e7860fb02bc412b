/*
 * Holds the fixed table of labels, picture boxes and value boxes from which the main window's
 * controls can be made, and hands it out as a read-only view. The rows are positional, so a
 * changed field order in `ControlDesign` changes the meaning of every row.
 */
#include "main/shell/main_window/instrument_controls.h"

namespace korvian {
namespace {

using K = WindowControl::Kind;
// Windows colours keep red in the lowest byte, then green, then blue: 0x00FFFF is red plus green,
// so yellow.
constexpr qint32 kGreen = 0x00FF00;
constexpr qint32 kYellow = 0x00FFFF;
constexpr int kRight = WindowControl::kRightJustify;
constexpr int kCentre = WindowControl::kCenter;

// The order of the rows is the tab order. 15 twips make a pixel, so a left of 120 is 8 pixels; the
// compass box ends at 8100 + 3780 = 11880 and leaves the same 120 at the right edge. Fields left
// out at the end of a row take the defaults of `ControlDesign`; the hidden boxes spell theirs out
// only to reach `visible`, the last one.
constexpr ControlDesign kControls[] = {
    // name, kind, left, top, width, height, font size, bold, fore colour, auto size, alignment
    {"GPS_Status", K::Label, 120, 120, 3900, 300, 10, true, kYellow, true},
    {"Uhrzeit", K::Label, 9600, 120, 2280, 420, 16, true, 0xFFFFFF, true, kRight},
    {"Geschwindigkeit", K::Label, 120, 600, 3900, 1500, 48, true, kGreen, false, kRight},
    {"Geschwindigkeit2", K::Label, 120, 2160, 3900, 420, 14, false, kGreen, false, kRight},
    {"GPS_Lgrad", K::Label, 120, 2760, 3900, 360, 12, false, 0xFFFFFF, true},
    {"GPS_Bgrad", K::Label, 120, 3180, 3900, 360, 12, false, 0xFFFFFF, true},
    {"GPS_Hoehe", K::Label, 120, 3600, 3900, 360, 12, false, 0xFFFFFF, true},
    {"Hoehenwerte", K::Label, 120, 4020, 3900, 300, 9, false, 0xFFFFFF, true},
    {"Kilometer", K::Label, 120, 4380, 3900, 360, 12, false, kGreen, true},
    {"GPS_Empfang", K::Label, 120, 4800, 3900, 300, 9, false, 0xFFFFFF, true},
    {"GPS_Satelliten", K::Label, 120, 5160, 3900, 300, 9, false, 0xFFFFFF, true},
    {"GPS_DGPS", K::Label, 120, 5520, 1800, 300, 9, false, 0xFFFFFF, true},
    {"GPS_FIX", K::Label, 2160, 5520, 1860, 300, 9, false, 0xFFFFFF, true},
    {"Buffer", K::Label, 120, 5880, 3900, 300, 8, false, 0xC0C0C0, true},
    {"GPS_Daten", K::TextLabel, 4200, 5880, 3720, 1020, 8, false, 0xC0C0C0},
    {"Nav_Data", K::TextLabel, 120, 8520, 5760, 420, 12, true, kYellow},
    {"Nav_Destination", K::TextLabel, 6000, 8520, 5880, 420, 10, false, 0xFFFFFF},
    {"RDS_Info", K::TextLabel, 120, 6300, 3900, 600, 9, false, kYellow},
    {"Anzeige_Tacho", K::PictureBox, 4200, 600, 3720, 3720, 10, true, 0xFFFFFF, false, kCentre},
    {"Anzeige_Kompass", K::PictureBox, 8100, 600, 3780, 3720, 10, true, 0xFFFFFF},
    {"Anzeige_Sats", K::PictureBox, 8100, 4500, 3780, 2400, 8, false, 0xFFFFFF},
    {"Anzeige_Hoehe", K::PictureBox, 120, 7020, 7800, 1380, 8, false, 0xFFFFFF},
    {"Anzeige_Empfang", K::PictureBox, 8100, 7020, 3780, 1380, 8, false, kGreen},
    {"TrayBild", K::PictureBox, 0, 0, 480, 480, 8, false, 0, false, 0, "X", false},
    {"VFak", K::ValueBox, 0, 0, 600, 300, 8, false, 0, false, 0, "", false},
    {"VAnf", K::ValueBox, 0, 0, 600, 300, 8, false, 0, false, 0, "", false},
    {"LLen", K::ValueBox, 0, 0, 600, 300, 8, false, 0, false, 0, "", false},
    {"LAbs", K::ValueBox, 0, 0, 600, 300, 8, false, 0, false, 0, "", false},
};

}  // namespace

// The view points into a constant with static storage, so it stays valid for the whole run and
// needs no copy.
std::span<const ControlDesign> instrumentControlDesigns() { return kControls; }

}  // namespace korvian

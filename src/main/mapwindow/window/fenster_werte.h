#pragma once

#include <QRect>
#include <QStringList>

namespace korvian {

struct SettingsArrays;

// What the map window keeps between runs: its place (registry key Zielfenster, twips), the
// search history (Navigation\LastSearch), the zoom level and the position symbol's size
// (settings 25 and 156).

// Entries of each search history list.
inline constexpr int kSuchverlaufEintraege = 10;

struct Suchverlauf {
  int State = -1;           // list index of the state box; -1 none
  QStringList Search;       // place box entries 0..9
  QStringList SearchStr;    // street box entries 0..9
};

// The stored place of the window in pixels; each missing value keeps that of `jetzt`.
QRect ladeFensterPlatz(const QRect& jetzt);
void speichereFensterPlatz(const QRect& platz);

Suchverlauf ladeSuchverlauf();
void speichereSuchverlauf(const Suchverlauf& verlauf);

struct StartZoom {
  int ZoomStufe = 1;
  double ZoomWert = 0;
};
// The zoom at start from setting 25, brought back into the table (0 -> 1, 20 -> 15).
StartZoom ladeStartZoom(const SettingsArrays& settings);

// The position symbol's size from setting 156; "3" when it is empty (also written back).
int ladeSymbolGroesse(SettingsArrays& settings);

// Settings 25 (zoom level) and 156 (symbol size) as the window leaves them.
void speichereZoomUndSymbol(SettingsArrays& settings, int zoomStufe, int symbolGroesse);

}  // namespace korvian

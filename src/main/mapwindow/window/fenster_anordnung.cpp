/*
 * Computes the window's layout from its inner size alone and moves nothing itself; the caller gets
 * the rectangles and, if needed, a width to widen to first.
 */
#include "main/mapwindow/window/fenster_anordnung.h"

namespace korvian {
namespace {

constexpr int kUnterKarte = 800;
constexpr int kRand = 50;
constexpr int kTabPlatz = 4225;
constexpr int kTabBreite = 4125;
constexpr int kKartenAbstand = 150;
constexpr int kVollRand = 100;
constexpr int kSchmal = 5000;
constexpr int kVerbreitert = 7000;
constexpr int kKnopfZeile = 670;
constexpr int kBoxZeile = 320;
constexpr int kTrackKnoepfeAb = 6500;

}  // namespace

FensterAnordnung ordneFensterAn(QSize innenTwips, bool minimiert, bool vollansicht) {
  FensterAnordnung a;
  if (minimiert || innenTwips.height() <= kUnterKarte) return a;
  a.anordnen = true;
  int breite = innenTwips.width();
  if (!vollansicht && breite < kSchmal) {
    a.breiteMindestens = kVerbreitert;
    // Everything below uses the widened width: at 4800 the pages start at 7000 - 4225 = 2775.
    breite = kVerbreitert;
  }
  const int hoehe = innenTwips.height() - kUnterKarte;
  // Also filled in for the full view, where the map's rectangle overlaps it.
  a.tabs = QRect(breite - kTabPlatz, kRand, kTabBreite, hoehe);
  const int kartenBreite = vollansicht ? breite - kVollRand : breite - (kTabBreite + kKartenAbstand);
  a.karte = QRect(kRand, kRand, kartenBreite, hoehe);
  a.knopfZeile = innenTwips.height() - kKnopfZeile;
  a.boxZeile = innenTwips.height() - kBoxZeile;
  a.trackKnoepfe = hoehe >= kTrackKnoepfeAb;
  return a;
}

}  // namespace korvian

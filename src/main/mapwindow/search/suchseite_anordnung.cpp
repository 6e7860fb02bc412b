/*
 * Computes the rectangles of the search page from the tab height, the page width and the least
 * height of the coordinates frame. Most parts are placed from a rectangle set before them, so the
 * order of the assignments matters: a part used too early would still be a null rectangle.
 */
#include "main/mapwindow/search/suchseite_anordnung.h"

#include <algorithm>

namespace korvian {
namespace {

constexpr int kLinks = 60;
constexpr int kBreite = 3900;
constexpr int kOben = 60;
constexpr int kLabelHoehe = 255;
constexpr int kBoxHoehe = 315;
constexpr int kKnopfHoehe = 375;
constexpr int kKnopfBreite = 1900;
constexpr int kListenHoehe = 1020;
constexpr int kNiedrig = 5500;
constexpr int kErgebnisNiedrig = 610;
constexpr int kErgebnis2Niedrig = 612;
constexpr int kNrBreite = 800;
constexpr int kNrAbstand = 100;
constexpr int kKoordinatenHoehe = 800;
constexpr int kFavoritAbstand = 700;
constexpr int kFavoritRaum = 650;

// A part `abstand` below `oben`, at the page's left margin.
QRect darunter(const QRect& oben, int abstand, int hoehe, int breite) {
  // QRect::bottom() is the last row inside, so 1 is added to reach the first free one: top 60 and
  // height 315 give bottom 374, and a gap of 50 puts the next part at 425.
  return {kLinks, oben.bottom() + 1 + abstand, breite, hoehe};
}

}  // namespace

SuchseitenAnordnung ordneSuchseiteAn(int tabHoehe, int seitenBreite, int koordinatenMindestens) {
  const bool niedrig = tabHoehe < kNiedrig;
  // A page narrowed by its scroll bar narrows its parts, the two buttons of a row alike.
  const int breite = std::min(kBreite, seitenBreite - 2 * kLinks);
  // The gap of 3900 - 2 * 1900 = 100 between the buttons is kept on a narrow page: a page of 3780
  // leaves 3660, and each button gets (3660 - 100) / 2 = 1780.
  const int knopfBreite = std::min(kKnopfBreite, (breite - (kBreite - 2 * kKnopfBreite)) / 2);
  const int listenBreite = breite - kNrBreite - kNrAbstand;
  SuchseitenAnordnung a;
  a.SuchState = QRect(kLinks, kOben, breite, kBoxHoehe);
  a.LabelSuche = darunter(a.SuchState, 50, kLabelHoehe, breite);
  a.SuchBox = darunter(a.LabelSuche, 50, kBoxHoehe, breite);
  a.Suchergebnis = darunter(a.SuchBox, 50, niedrig ? kErgebnisNiedrig : kListenHoehe, breite);
  a.LabelSuche2 = darunter(a.Suchergebnis, 100, kLabelHoehe, breite);
  a.SuchStr = darunter(a.LabelSuche2, 50, kBoxHoehe, listenBreite);
  a.Suchergebnis2 = darunter(a.SuchStr, 50, niedrig ? kErgebnis2Niedrig : kListenHoehe, listenBreite);
  const int nrLinks = kLinks + listenBreite + kNrAbstand;
  a.LabelNr = QRect(nrLinks, a.SuchStr.top(), kNrBreite, kLabelHoehe);
  a.SuchNr = QRect(nrLinks, a.Suchergebnis2.top(), kNrBreite, a.Suchergebnis2.height());
  a.Navigation = darunter(a.Suchergebnis2, 100, kKnopfHoehe, knopfBreite);
  // The shift puts the right edge of Home on that of the full-width parts.
  a.Home = a.Navigation.translated(breite - knopfBreite, 0);
  a.Favorit = QRect(a.Home.left(), a.Home.bottom() + 1 + kFavoritAbstand, knopfBreite, kKnopfHoehe);
  a.CheckMaut = QRect(kLinks, a.Favorit.top(), knopfBreite, kKnopfHoehe);
  a.Koordinaten = darunter(a.Favorit, 100, std::max(kKoordinatenHoehe, koordinatenMindestens), breite);
  // The row's rectangles are filled even when it does not fit; this flag alone tells the caller to
  // hide it.
  a.favoritZeile = a.Favorit.top() + kFavoritRaum <= tabHoehe;
  a.ComboGarmin = darunter(a.favoritZeile ? a.Koordinaten : a.Home, 100, kBoxHoehe, breite);
  a.hoehe = a.ComboGarmin.bottom() + 1 + kOben;
  return a;
}

}  // namespace korvian

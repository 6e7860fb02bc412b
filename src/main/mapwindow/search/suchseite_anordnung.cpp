#include "main/mapwindow/search/suchseite_anordnung.h"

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

// A part `abstand` below `oben`, as wide as the page.
QRect darunter(const QRect& oben, int abstand, int hoehe, int breite = kBreite) {
  return {kLinks, oben.bottom() + 1 + abstand, breite, hoehe};
}

}  // namespace

SuchseitenAnordnung ordneSuchseiteAn(int tabHoehe) {
  const bool niedrig = tabHoehe < kNiedrig;
  const int listenBreite = kBreite - kNrBreite - kNrAbstand;
  SuchseitenAnordnung a;
  a.SuchState = QRect(kLinks, kOben, kBreite, kBoxHoehe);
  a.LabelSuche = darunter(a.SuchState, 50, kLabelHoehe);
  a.SuchBox = darunter(a.LabelSuche, 50, kBoxHoehe);
  a.Suchergebnis = darunter(a.SuchBox, 50, niedrig ? kErgebnisNiedrig : kListenHoehe);
  a.LabelSuche2 = darunter(a.Suchergebnis, 100, kLabelHoehe);
  a.SuchStr = darunter(a.LabelSuche2, 50, kBoxHoehe, listenBreite);
  a.Suchergebnis2 = darunter(a.SuchStr, 50, niedrig ? kErgebnis2Niedrig : kListenHoehe, listenBreite);
  const int nrLinks = kLinks + listenBreite + kNrAbstand;
  a.LabelNr = QRect(nrLinks, a.SuchStr.top(), kNrBreite, kLabelHoehe);
  a.SuchNr = QRect(nrLinks, a.Suchergebnis2.top(), kNrBreite, a.Suchergebnis2.height());
  a.Navigation = darunter(a.Suchergebnis2, 100, kKnopfHoehe, kKnopfBreite);
  a.Home = a.Navigation.translated(kBreite - kKnopfBreite, 0);
  a.Favorit = QRect(a.Home.left(), a.Home.bottom() + 1 + kFavoritAbstand, kKnopfBreite, kKnopfHoehe);
  a.CheckMaut = QRect(kLinks, a.Favorit.top(), kKnopfBreite, kKnopfHoehe);
  a.Koordinaten = darunter(a.Favorit, 100, kKoordinatenHoehe);
  a.ComboGarmin = darunter(a.Koordinaten, 100, kBoxHoehe);
  a.favoritZeile = a.Favorit.top() + kFavoritRaum <= tabHoehe;
  return a;
}

}  // namespace korvian

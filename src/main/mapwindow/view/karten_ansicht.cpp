/*
 * Converts between degrees, picture pixels and window pixels for the current map record. The
 * forward path runs from the calibration of the record through the visible rectangle to the window
 * and ends with the optional rotation. The way back is linear over SichtBox, which a KoordZuBild
 * call with Sichtbox must refresh after the visible rectangle, margins or zoom have changed. The
 * rotation must be set through setzeDrehung, since the forward path reads the stored sine and
 * cosine and the way back reads the angle.
 */
#include "main/mapwindow/view/karten_ansicht.h"


#include <cmath>

namespace korvian {
namespace {

constexpr double kPi = 3.14159265358979;

}  // namespace

// The map turns against the course, so the direction of travel points up. Course 90 gives 270
// degrees, sine -1 and cosine 0: a point 10 pixels right of the centre moves to 10 pixels above
// it.
void KartenAnsicht::setzeDrehung(double kurs) {
  Drehwinkel = (360 - kurs) * kPi / 180;
  DrehSin = std::sin(Drehwinkel);
  DrehCos = std::cos(Drehwinkel);
}

BildPunkt KartenAnsicht::kalibriertesPixel(const KartenRecord& r, double lon, double lat,
                                           double faktorY, double faktorX) const {
  double y = r.YSpanne - faktorY * (lat - r.MiddleBotLat);
  double x = faktorX * (lon - r.LeftTopLon);
  // The skew terms divide by both spans, so a zero span leaves the plain linear result.
  if (r.XVersatz + r.YVersatz != 0 && r.LatSpanne != 0 && r.LonSpanne != 0) {
    const double halbeSpanne = r.LonSpanne / 2.0;
    y += r.YVersatz * ((lat - r.MiddleBotLat) / r.LatSpanne) *
         ((halbeSpanne - (lon - r.LeftTopLon)) / halbeSpanne);
    // The shift is zero at the top latitude and grows downwards; it changes sign at the middle
    // meridian.
    double dx = r.XVersatz / r.LatSpanne * (r.LatSpanne - (lat - r.MiddleBotLat)) / 2;
    if (lon > r.LeftTopLon + halbeSpanne) dx = -dx;
    x -= dx;
  }
  return {static_cast<float>(x + r.LeftTopX), static_cast<float>(y + r.LeftTopY)};
}

// Stretches the visible rectangle over the field inside the margins. With SichtX 100, SichtBreite
// 200, FeldBreite 400 and no margin, picture x 150 becomes window x 100.
BildPunkt KartenAnsicht::fensterPixel(BildPunkt bild) const {
  // A point on the visible rectangle's edge maps to the margin without a division.
  const double x = bild.x == SichtX
                       ? RandX
                       : RandX + (bild.x - SichtX) * (FeldBreite - 2.0 * RandX) / SichtBreite;
  const double y = bild.y == SichtY
                       ? RandY
                       : RandY + (bild.y - SichtY) * (FeldHoehe - 2.0 * RandY) / SichtHoehe;
  return {static_cast<float>(x), static_cast<float>(y)};
}

BildPunkt KartenAnsicht::gedreht(BildPunkt p) const {
  if (!drehen) return p;
  const double dx = p.x - FeldBreite / 2.0;
  const double dy = p.y - FeldHoehe / 2.0;
  return {static_cast<float>(FeldBreite / 2.0 + DrehCos * dx - DrehSin * dy),
          static_cast<float>(FeldHoehe / 2.0 + DrehSin * dx + DrehCos * dy)};
}

BildPunkt KartenAnsicht::KoordZuBild(float lon, float lat, BildModus modus) {
  if (AktKarte <= 0 || !KartenListe.gueltig(AktKarte)) return {};
  const KartenRecord& r = KartenListe[AktKarte];
  // A top latitude of 0 marks a record without calibration. Returning here also keeps the old
  // SichtBox.
  if (r.RightTopLat == 0) return {};
  const double faktorY = r.LatSpanne == 0 ? 0.0 : r.YSpanne / double(r.LatSpanne);
  const double faktorX = r.LonSpanne == 0 ? 0.0 : r.XSpanne / double(r.LonSpanne);
  const BildPunkt bild = kalibriertesPixel(r, lon, lat, faktorY, faktorX);
  switch (modus) {
    case BildModus::Bildpixel:
      return bild;
    case BildModus::Sichtbox:
      setzeSichtBox(r);
      return bild;
    case BildModus::Fensterpixel:
      break;
  }
  // The whole map scales by the picture size and ignores the visible rectangle. An 800 pixel
  // picture in a 1000 pixel window with margin 100 puts picture x 400 at 500.
  if (ZoomWert == 0) {
    const BildPunkt fenster{
        static_cast<float>(RandX + bild.x * (FeldBreite - 2.0 * RandX) / BildBreite),
        static_cast<float>(RandY + bild.y * (FeldHoehe - 2.0 * RandY) / BildHoehe)};
    return gedreht(fenster);
  }
  return gedreht(fensterPixel(bild));
}

// Does not check AktKarte and takes the visible rectangle even when ZoomWert is 0, so in whole-map
// mode that rectangle must span the whole picture to agree with KoordZuBild.
BildPunkt KartenAnsicht::KoordZuBildSchnell(float lon, float lat, float faktorY,
                                            float faktorX) const {
  const KartenRecord& r = KartenListe[AktKarte];
  return gedreht(fensterPixel(kalibriertesPixel(r, lon, lat, faktorY, faktorX)));
}

// Inverts only the linear part of the calibration; skew and rotation are left out.
void KartenAnsicht::setzeSichtBox(const KartenRecord& r) {
  const double kx = r.XSpanne == 0 ? 0.0 : r.LonSpanne / double(r.XSpanne);
  const double ky = r.YSpanne == 0 ? 0.0 : r.LatSpanne / double(r.YSpanne);
  auto lonBei = [&](double bildX) { return (r.LeftTopLon + (bildX - r.LeftTopX) * kx) * 100000; };
  auto latBei = [&](double bildY) { return (r.RightTopLat - (bildY - r.LeftTopY) * ky) * 100000; };
  if (ZoomWert != 0) {
    SichtBox.linksOben = {lonBei(SichtX), latBei(SichtY)};
    SichtBox.rechtsUnten = {lonBei(SichtX + SichtBreite), latBei(SichtY + SichtHoehe)};
  } else if (BildFaktor != 0) {
    // Whole map: the corners of the window, margins included.
    const double randX = RandX / double(BildFaktor);
    const double randY = RandY / double(BildFaktor);
    SichtBox.linksOben = {lonBei(-randX), latBei(-randY)};
    SichtBox.rechtsUnten = {lonBei(randX + SichtBreite), latBei(SichtHoehe + randY)};
  }
  SichtBox.mitte = {
      SichtBox.linksOben.lon + (SichtBox.rechtsUnten.lon - SichtBox.linksOben.lon) / 2,
      SichtBox.linksOben.lat + (SichtBox.rechtsUnten.lat - SichtBox.linksOben.lat) / 2};
}

KoordPaar KartenAnsicht::BildZuKoord(qint32 x, qint32 y) const {
  const SichtBoxRec& box = SichtBox;
  if (box.rechtsUnten.lon == 0 || FeldBreite == 0 || FeldHoehe == 0) return {};
  double px = x;
  double py = y;
  if (drehen) {
    // Turned back by the opposite angle, to the nearest whole pixel (halves to even).
    const double a = (360 - Drehwinkel / kPi * 180) * kPi / 180;
    const double dx = px - FeldBreite / 2.0;
    const double dy = py - FeldHoehe / 2.0;
    px = std::nearbyint(FeldBreite / 2.0 + std::cos(a) * dx - std::sin(a) * dy);
    py = std::nearbyint(FeldHoehe / 2.0 + std::sin(a) * dx + std::cos(a) * dy);
  }
  // The latitude difference is negative, so a larger y gives a smaller latitude.
  return {px * (box.rechtsUnten.lon - box.linksOben.lon) / FeldBreite + box.linksOben.lon,
          py * (box.rechtsUnten.lat - box.linksOben.lat) / FeldHoehe + box.linksOben.lat};
}

// Tests the unturned box even while drehen is on. A rand of 100 is 0.001 degree.
bool KartenAnsicht::KoordImBild(float lon, float lat, int rand) const {
  const double x = lon * 100000.0;
  const double y = lat * 100000.0;
  return SichtBox.linksOben.lon + rand < x && x < SichtBox.rechtsUnten.lon - rand &&
         SichtBox.rechtsUnten.lat + rand < y && y < SichtBox.linksOben.lat - rand;
}

}  // namespace korvian

#pragma once

#include "main/mapwindow/view/karten_record.h"

namespace korvian {

// A position in 1/100000 degree.
struct KoordPaar {
  double lon = 0;
  double lat = 0;
};

// A pixel point.
struct BildPunkt {
  float x = 0;
  float y = 0;
};

// The map area of the view in 1/100000 degree. A longitude of 0 in a corner marks the box as
// not yet valid.
struct SichtBoxRec {
  KoordPaar linksOben;    // pair 1
  KoordPaar rechtsUnten;  // pair 2
  KoordPaar mitte;        // pair 3: the point the map is redrawn around when not following
};

// Where a KoordZuBild result is measured.
enum class BildModus : quint8 { Bildpixel = 0, Fensterpixel = 1, Sichtbox = 2 };

// The map records and the view of the window, with the conversions between map coordinates,
// picture pixels and window pixels.
struct KartenAnsicht {
  KartenRecordListe KartenListe;
  int AktKarte = 0;  // 0 none, 1 world map, 2.. picture maps
  int ZoomStufe = 1;
  double ZoomWert = 0;  // window pixels per 1/100 degree of latitude; 0 = whole map
  float BildBreite = 0;
  float BildHoehe = 0;
  float BildFaktor = 0;  // window pixels per picture pixel in whole-map mode
  float FeldBreite = 0;
  float FeldHoehe = 0;
  qint32 RandX = 0;
  float RandY = 0;
  float SichtX = 0;
  float SichtY = 0;
  float SichtBreite = 0;
  float SichtHoehe = 0;
  bool drehen = false;  // the "drehen" check box
  double Drehwinkel = 0;
  double DrehSin = 0;
  double DrehCos = 1;
  SichtBoxRec SichtBox;

  // Sets the rotation for a course in degrees.
  void setzeDrehung(double kurs);

  // Degrees to picture pixels (Bildpixel), window pixels (Fensterpixel), or, with Sichtbox,
  // recomputes SichtBox from the visible rectangle and answers the picture pixel of the point.
  // (0, 0) without a calibrated current record.
  BildPunkt KoordZuBild(float lon, float lat, BildModus modus);
  // Degrees to window pixels with the layer's factors (faktorY = YSpanne / LatSpanne,
  // faktorX = XSpanne / LonSpanne); only while a record is current.
  BildPunkt KoordZuBildSchnell(float lon, float lat, float faktorY, float faktorX) const;
  // Window pixels to 1/100000 degree, linear over SichtBox; (0, 0) while it is not valid.
  KoordPaar BildZuKoord(qint32 x, qint32 y) const;
  // Whether the point (degrees) lies strictly inside SichtBox narrowed by rand (1/100000 degree).
  bool KoordImBild(float lon, float lat, int rand) const;

  const KartenRecord& aktuelleKarte() const { return KartenListe[AktKarte]; }

 private:
  BildPunkt kalibriertesPixel(const KartenRecord& r, double lon, double lat, double faktorY,
                              double faktorX) const;
  BildPunkt fensterPixel(BildPunkt bild) const;
  BildPunkt gedreht(BildPunkt p) const;
  void setzeSichtBox(const KartenRecord& r);
};

}  // namespace korvian

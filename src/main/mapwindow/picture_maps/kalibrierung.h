#pragma once

#include "main/mapwindow/view/karten_record.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

class QPainter;

namespace korvian {

// Sizes the calibration views use: the loaded picture (W x H) and the map box (w x h), pixels.
struct KalibMasse {
  double W = 0, H = 0, w = 0, h = 0;
};

// What the map box shows during a calibration: the picture at its own size at an offset, red
// guide lines, and a mark at a stored point; or, after the last point, the map itself.
struct KalibAnsicht {
  QPointF bildVersatz;
  QList<QLineF> hilfslinien;
  std::optional<QPointF> marke;
  bool karteZeigen = false;
};

// The mark of a calibration point: to do, next, done.
enum class PunktMarke { Rot, Blau, Gruen };

// The calibration by four clicks: "Start" begins the clicking, each click on the picture stores
// one reference point (1 left top, 2 right top, 3 middle bottom, 4 left bottom) and shows the
// picture's region for the next, the typed coordinates of the edges complete it
// ("Übernehmen"). KalibSchritt: 0 none, 1 to 4 the point the next click sets, 10 review.
class Kalibrierung {
 public:
  static constexpr int kReview = 10;

  // What "Start" did.
  struct Start {
    bool punkteKlicken = false;  // the clicking (re)started at point 1; else review or stopped
    std::optional<KalibAnsicht> ansicht;  // the region of point 1 when the clicking starts
  };

  int KalibSchritt() const { return schritt_; }
  PunktMarke marke(int punkt) const { return marken_.at(punkt - 1); }

  // "Start" in map-management mode: right after point 4 it enters review, otherwise it
  // (re)starts the clicking at point 1 with every mark red.
  Start Starten(const KartenRecord& karte, const KalibMasse& masse);
  // A click on the map box at pixel (x, y) while a point is due: stores the point in the record
  // and answers the view for the next one (after point 4: the map, and review begins). Nothing
  // (no value) while no point is due.
  std::optional<KalibAnsicht> klick(KartenRecord& karte, QPointF punkt, const KalibMasse& masse);
  // The region of the point a coordinate box `KText`(index) belongs to, with the stored point
  // marked; focusing it makes that point the next one unless in review.
  KalibAnsicht KText_GotFocus(int index, const KartenRecord& karte, const KalibMasse& masse);
  // The pixel boxes `KWert`(0..4): Y and X of point 1, X of point 2, Y and X of point 3.
  KalibAnsicht KWert_GotFocus(int index, const KartenRecord& karte, const KalibMasse& masse);
  // A typed pixel value is stored in its field of the record, and its point's region shown.
  KalibAnsicht KWert_KeyUp(int index, const QString& text, KartenRecord& karte, const KalibMasse& masse);
  // "Übernehmen": with all four coordinate texts (longitude of point 1, longitude and latitude
  // of point 2, latitude of point 3) filled, stores them with the picture size and ShowMap in
  // the record and answers true; the caller writes it (MapSave) and rebuilds the list. An empty
  // text is flagged in `leer` and nothing is stored. The calibration ends either way.
  bool Uebernehmen(KartenRecord& karte, const std::array<QString, 4>& kText, int bildBreite, int bildHoehe,
                   std::array<bool, 4>* leer = nullptr);
  // A picture calibrated before: its stored points are reviewed (every mark done).
  void pruefen() {
    schritt_ = kReview;
    marken_.fill(PunktMarke::Gruen);
  }
  // Leaving map-management mode.
  void beenden() { schritt_ = 0; }

 private:
  std::array<PunktMarke, 4> marken_{PunktMarke::Rot, PunktMarke::Rot, PunktMarke::Rot, PunktMarke::Rot};
  int schritt_ = 0;
};

// The texts of the boxes for a record: `KText`(0..3) and `KWert`(0..4).
std::array<QString, 4> kalibrierKoordinaten(const KartenRecord& karte);
std::array<QString, 5> kalibrierPixel(const KartenRecord& karte);

// Paints a calibration view into the map box: the picture, the guide lines, and the mark (a red
// circle) when `mitMarke` (in review).
void zeichneKalibrierAnsicht(QPainter& maler, const QImage& bild, const KalibAnsicht& ansicht, bool mitMarke);

}  // namespace korvian

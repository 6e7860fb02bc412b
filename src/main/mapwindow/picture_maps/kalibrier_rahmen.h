#pragma once

#include "main/mapwindow/picture_maps/kalibrierung.h"

#include <QGroupBox>

#include <array>

class QLabel;
class QLineEdit;

namespace korvian {

// The calibration frame of the map page (`ZFrame`(8), "Calibration "): the four coordinate
// boxes `KText` (longitude of point 1, longitude and latitude of point 2, latitude of point 3),
// the five pixel boxes `KWert` (Y and X of point 1, X of point 2, Y and X of point 3) and the
// marks `Shape2`(1..4) of the points. It drives the calibration of one record: the map window
// passes it the map box's clicks and paints the views it asks for.
class KalibrierRahmen final : public QGroupBox {
  Q_OBJECT

 public:
  explicit KalibrierRahmen(QWidget* parent = nullptr);

  // The record to calibrate (kept by the caller while it lives) and the sizes of its picture and
  // the map box. The boxes show the record's values.
  void bearbeite(KartenRecord* karte, const KalibMasse& masse);
  // "Start" in map-management mode; true when the clicking (re)started at point 1.
  bool Starten();
  // A click on the map box.
  void MapPic_Click(QPointF punkt);
  // "Übernehmen": true when the record took the calibration (the caller writes it and rebuilds
  // the list); empty coordinate boxes turn red.
  bool Uebernehmen();
  // A record calibrated before: its values are reviewed, the coordinate boxes open.
  void pruefen();
  // Leaving map-management mode.
  void beenden();

  const Kalibrierung& kalibrierung() const { return kalibrierung_; }

  std::array<QLineEdit*, 4> KText{};
  std::array<QLineEdit*, 5> KWert{};
  std::array<QLabel*, 5> Shape2{};  // 1..4

 signals:
  // The map box shows this view of the picture (with the mark when `mitMarke`).
  void zeigen(const korvian::KalibAnsicht& ansicht, bool mitMarke);
  // The map box shows the map again (after the last point).
  void karteZeigen();

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void zeige(const KalibAnsicht& ansicht);
  void pixelZeigen();
  void markenZeigen();
  void kTextFreigeben(bool frei);

  Kalibrierung kalibrierung_;
  KartenRecord* karte_ = nullptr;
  KalibMasse masse_;
};

}  // namespace korvian

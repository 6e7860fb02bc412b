#pragma once

#include <QPointF>
#include <QString>

namespace korvian {

// The map management of the map window (calibration and the imports of calibrated maps) as the
// buttons and the Start switch call it. Without one, the calls do nothing and imports fail.
class KartenVerwaltung {
 public:
  virtual ~KartenVerwaltung() = default;
  // The Start switch in map-management mode: starts or steps the calibration.
  virtual void startSchalter() = 0;
  // "Übernehmen" (command 5): takes the calibration boxes into the map's record.
  virtual void uebernehmen() = 0;
  // The calibration step: 0 none, 1..4 the point to click next, 10 review.
  virtual int KalibSchritt() const = 0;
  // Imports an OziExplorer .map or a MapCalibrator .gmi file; true on success.
  virtual bool CalMapImport(const QString& pfad) = 0;
  virtual bool CalGMIImport(const QString& pfad) = 0;
  // A picture without calibration: copied into the Maps folder and shown for calibration. False
  // when the file is no picture that can be read (then nothing is copied).
  virtual bool bildKalibrieren(const QString& pfad) = 0;
  // Records an imported OSM file as an installed vector map.
  virtual void OSMMapsSave(const QString& pfad) = 0;
  // A click on the map picture (without a drag) while in map-management mode.
  virtual void MapPic_Click(QPointF /*punkt*/) {}
  // Map-management mode left: the calibration ends.
  virtual void beenden() {}
};

}  // namespace korvian

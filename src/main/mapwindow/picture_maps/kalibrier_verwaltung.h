#pragma once

#include "main/mapwindow/picture_maps/kalibrier_rahmen.h"
#include "main/mapwindow/picture_maps/karten_import.h"
#include "main/mapwindow/picture_maps/karten_verwaltung.h"
#include "main/mapwindow/view/karten_ansicht.h"

#include <QDate>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

namespace korvian {

class DebugLog;
class Kartenbild;
class NoticeSink;

// What the map management asks of the map window.
struct KalibrierDienste {
  KartenAnsicht& ansicht;
  Kartenbild& kartenbild;
  KalibrierRahmen& rahmen;
  const KartenImport& import;
  NoticeSink& notices;
  const DebugLog& log;
  // The folder of the installed vector maps' descriptors (Maps/OSM).
  QString osmOrdner{};
  std::function<QDate()> heute{};
  // The map picture box: its size, and a picture shown in it.
  std::function<QSize()> feldGroesse{};
  std::function<void(const QImage&)> zeigeBild{};
  // The picture-map list read again (MapsLesen), the list "Installed Vector Maps" likewise.
  std::function<void()> MapsLesen{};
  std::function<void()> OSMMapsRead{};
  // The window caption, and the caption of "Start" (two lines).
  std::function<void(const QString&)> titel{};
  std::function<void(const QString&)> startBeschriftung{};
  // "Standard" enabled again after the last point.
  std::function<void()> zoomNormalFrei{};
  // "Refresh" runs: the calibration frame stays after "Übernehmen".
  std::function<bool()> refresh{};
  // A language text (line, column).
  std::function<QString(int zeile, int spalte)> sprachText{};
};

// The map window's map management: the manual calibration of a picture by four clicks on the
// map picture and four typed edges, the imports of OziExplorer and MapCalibrator files, and the
// record of an imported OSM file. The picture being calibrated keeps its own record until
// "Übernehmen" writes it to Maps.ini.
class KalibrierVerwaltung final : public QObject, public KartenVerwaltung {
  Q_OBJECT

 public:
  explicit KalibrierVerwaltung(KalibrierDienste dienste, QObject* parent = nullptr);

  void startSchalter() override;
  void uebernehmen() override;
  int KalibSchritt() const override { return d_.rahmen.kalibrierung().KalibSchritt(); }
  bool CalMapImport(const QString& pfad) override;
  bool CalGMIImport(const QString& pfad) override;
  bool bildKalibrieren(const QString& pfad) override;
  void OSMMapsSave(const QString& pfad) override;
  void MapPic_Click(QPointF punkt) override;
  void beenden() override;

  // The record being calibrated; null when none.
  const KartenRecord* karte() const { return karte_.get(); }
  // What the map picture shows now during a calibration (for the crosshair); null when none.
  const QImage& angezeigt() const { return angezeigt_; }

 private:
  KalibMasse masse() const;
  void zeige(const KalibAnsicht& ansicht, bool mitMarke);
  // The picture scaled into the map box whole, as after the last point.
  void zeigeGanz();
  void beschrifteStart(bool punkteKlicken);
  QString sprachText(int zeile, int spalte) const;

  KalibrierDienste d_;
  std::unique_ptr<KartenRecord> karte_;
  QString kartenName_;
  QImage angezeigt_;
};

}  // namespace korvian

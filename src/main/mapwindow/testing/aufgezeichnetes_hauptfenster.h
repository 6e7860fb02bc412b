/*
 * Stands in for the main window in tests: questions are answered from public fields a test can
 * change, and requests are appended to lists in call order. Recording changes no answer, so a
 * stored GPS position leaves the status as it was.
 */
#pragma once

#include "main/mapwindow/window/hauptfenster_teile.h"

#include <QList>
#include <QPointF>
#include <QStringList>

namespace korvian::testing {

// The main window as the map window sees it: fixed label texts, recorded keys and requests.
class AufgezeichnetesHauptfenster final : public HauptfensterTeile {
 public:
  QString gpsStatus() const override { return status; }
  QString geschwindigkeit() const override { return tempo; }
  bool positionKommt() const override { return positionen; }
  QString kartenMenu() const override { return QStringLiteral("&Karte"); }
  // Modifiers are dropped, so a key records the same with or without Ctrl.
  void Form_KeyDown(int taste, Qt::KeyboardModifiers) override { tasten << taste; }
  void setzeGpsPosition(double lon, double lat) override { gpsPositionen << QPointF(lon, lat); }
  void OpenEinstellungen(int seite) override { einstellungsSeiten << seite; }

  QString status = QStringLiteral("GPS OK");
  QString tempo = QStringLiteral("40 km/h");
  bool positionen = true;
  QList<int> tasten;
  QList<QPointF> gpsPositionen;
  QList<int> einstellungsSeiten;
};

}  // namespace korvian::testing

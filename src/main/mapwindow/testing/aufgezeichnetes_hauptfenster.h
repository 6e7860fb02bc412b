#pragma once

#include "main/mapwindow/hauptfenster_teile.h"

#include <QList>
#include <QPointF>
#include <QStringList>

namespace korvian::testing {

// The main window and the on-screen keyboard as the map window sees them: fixed label texts,
// recorded keys and keyboard requests.
class AufgezeichnetesHauptfenster final : public HauptfensterTeile, public BildschirmTastatur {
 public:
  QString gpsStatus() const override { return status; }
  QString geschwindigkeit() const override { return tempo; }
  QString kartenMenu() const override { return QStringLiteral("&Karte"); }
  void Form_KeyDown(int taste, Qt::KeyboardModifiers) override { tasten << taste; }
  void setzeGpsPosition(double lon, double lat) override { gpsPositionen << QPointF(lon, lat); }
  void OpenEinstellungen(int seite) override { einstellungsSeiten << seite; }
  void ShowTouchPad(const QString& feld) override {
    tastaturFelder << feld;
    tastaturSichtbar = true;
  }
  bool sichtbar() const override { return tastaturSichtbar; }
  void verbergen() override { tastaturSichtbar = false; }

  QString status = QStringLiteral("GPS OK");
  QString tempo = QStringLiteral("40 km/h");
  QList<int> tasten;
  QList<QPointF> gpsPositionen;
  QList<int> einstellungsSeiten;
  QStringList tastaturFelder;
  bool tastaturSichtbar = false;
};

}  // namespace korvian::testing

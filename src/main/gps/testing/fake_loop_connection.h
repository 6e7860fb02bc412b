#pragma once

// A connection side for tests of the GPS loop's control: it notes what the loop asks of it in
// order, and disconnecting toggles the loop's `GPSAktiv` as the GPS menu does.

#include "main/gps/receiver/gps_loop_connection.h"

#include <QStringList>

namespace korvian::testing {

class FakeVerbindung : public GpsLoopConnection {
 public:
  explicit FakeVerbindung(bool& gpsAktiv, QStringList& ereignisse)
      : gpsAktiv_(gpsAktiv), ereignisse_(ereignisse) {}

  int NMEA_INIT() override {
    ereignisse_ << QStringLiteral("NMEA_INIT");
    return initSchritt;
  }
  void MGPS_Click(int index) override {
    ereignisse_ << QStringLiteral("MGPS_Click(%1)").arg(index);
    if (index == 2) gpsAktiv_ = !gpsAktiv_;
  }
  void MLOG_Click(int index) override { ereignisse_ << QStringLiteral("MLOG_Click(%1)").arg(index); }
  bool verbunden() const override { return gpsAktiv_; }
  bool ComOeffnen(ComPortRec& port) override {
    ereignisse_ << QStringLiteral("open COM%1").arg(port.PortNr);
    port.Offen = oeffnenGelingt;
    return port.Offen;
  }
  void ComSchliessen(ComPortRec& port) override {
    if (port.Offen) ereignisse_ << QStringLiteral("close COM%1").arg(port.PortNr);
    port.Offen = false;
  }
  void ComSchreiben(ComPortRec& port, QByteArrayView daten) override {
    ereignisse_ << QStringLiteral("write COM%1 %2").arg(port.PortNr).arg(QString::fromLatin1(daten.toByteArray().toHex()));
  }
  void standortdienstNeu() override { ereignisse_ << QStringLiteral("location service new"); }
  void standortdienstFreigeben() override { ereignisse_ << QStringLiteral("location service released"); }

  int initSchritt = 0;
  bool oeffnenGelingt = true;

 private:
  bool& gpsAktiv_;
  QStringList& ereignisse_;
};

}  // namespace korvian::testing

#pragma once

#include "main/mapwindow/guidance/routen_steuerung.h"

namespace korvian {

class KartenServer;

// The route requests of the map window on its map-server object.
class KartenRoutenServer final : public RoutenServer {
 public:
  explicit KartenRoutenServer(KartenServer& server) : server_(server) {}
  bool OSMOK() const override;
  void StartNav(int routenwahl, bool noMaut, qint32 startLon, qint32 endLon, qint32 startLat, qint32 endLat,
                qint32 richtung) override;
  void statusLeeren() override;
  RouteResult EndID() const override;

 private:
  KartenServer& server_;
};

}  // namespace korvian

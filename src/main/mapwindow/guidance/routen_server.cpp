/*
 * Passes route requests on to the map server's OSM proxy, which is fetched anew on each call;
 * while it is null, requests do nothing and EndID returns a default RouteResult.
 */
#include "main/mapwindow/guidance/routen_server.h"

#include "main/mapwindow/view/karten_server.h"

namespace korvian {

bool KartenRoutenServer::OSMOK() const { return server_.OSMOK(); }

void KartenRoutenServer::StartNav(int routenwahl, bool noMaut, qint32 startLon, qint32 endLon, qint32 startLat,
                                  qint32 endLat, qint32 richtung) {
  OSMDataProxy* osm = server_.osm();
  if (osm == nullptr) return;
  statusLeeren();
  // Choice and toll flag are set first because StartNav's own arguments do not carry them.
  osm->setRoutenwahl(static_cast<qint16>(routenwahl));
  osm->setNoMaut(noMaut);
  osm->StartNav(startLon, endLon, startLat, endLat, richtung, 0, 0);
}

void KartenRoutenServer::statusLeeren() {
  if (OSMDataProxy* osm = server_.osm()) {
    osm->setStatusTxt(QString());
    osm->setLastError(QString());
  }
}

RouteResult KartenRoutenServer::EndID() const {
  OSMDataProxy* osm = server_.osm();
  return osm != nullptr ? osm->EndID() : RouteResult{};
}

}  // namespace korvian

#pragma once

#include "main/mapwindow/vector_drawing/akt_strasse.h"
#include "main/mapwindow/vector_drawing/garmin_ereignis.h"
#include "main/mapwindow/vector_drawing/garmin_karte.h"
#include "main/mapwindow/vector_drawing/osm_karte.h"
#include "main/mapwindow/vector_drawing/vektor_karte.h"
#include "main/mapwindow/view/cache_anforderung.h"

#include <QComboBox>
#include <QObject>
#include <QTimer>

#include <functional>

namespace korvian {

class DebugLog;
class KartenServer;
class Kompositor;
class NoticeSink;
struct GpsFix;
struct ProgramValues;

// What the Garmin events and the map choice ask of the window beyond the vector maps.
struct VektorFensterDienste {
  std::function<bool()> mausAktiv;        // a mouse action on the map is under way
  std::function<bool()> kartenScrollen;   // "Karte scrollen" ticked
  std::function<void()> starteShowMap;    // Timer_ShowMap redraws on its tick
  std::function<void(int)> showMapNeuStarten;
  std::function<void()> zeichneKarte;     // redraw around the view centre at once
  std::function<bool()> sucheWartet;      // the street search waits for data and has text
  std::function<void()> starteSuche;
  std::function<void()> statesNeuLaden;   // the state list of the destination search
  std::function<void()> startTimerStoppen;
  std::function<void(const QString&)> setzeGarminStatus;  // `GarminStatus`, shown and followed
  // Makes a new Garmin object after a release (Load step 17, the chosen map opened by it);
  // false when the reader cannot be reached.
  std::function<bool()> garminNeuLaden;
};

// Without a destination search (the vector maps alone): the Garmin events find no waiting search
// and reload no state list.
inline void ohneSuche(VektorFensterDienste& d) {
  d.sucheWartet = [] { return false; };
  d.starteSuche = [] {};
  d.statesNeuLaden = [] {};
}

// The vector maps of the map window: the OSM and Garmin renderers in their compositor places,
// the road under the vehicle, Timer_LoadOSMCache with its tick, the Garmin events and the
// Garmin map choice. Made with the window; the servers are taken from KartenServer at each use.
class VektorKarten final : public QObject,
                           private OsmKartenServer,
                           private GarminKartenServer,
                           private CacheServer,
                           private GarminEreignisFenster {
 public:
  VektorKarten(ProgramValues& werte, const GpsFix& fix, KartenAnsicht& ansicht, Kompositor& kompositor,
               KartenServer& server, NoticeSink& hinweise, const DebugLog& log, VektorFensterDienste dienste,
               QObject* parent = nullptr);

  // Puts both renderers into their places.
  void einsetzen(KartenEbenen& ebenen);
  // Before a redraw: the renderers read the program's settings and state.
  void vorZeichnen();
  // After a redraw: Timer_LoadOSMCache runs when the compositor asked for it.
  void nachZeichnen();
  // `EventMapquarry_GarminEvent`: the window hands the Garmin object's events here, one at a
  // time and in their order of arrival.
  void GarminEvent(quint8 ergebnis, const QString& text);

  // `MapsGarminLesen`: the maps of the Garmin folder (setting 120), the chosen one shown.
  void MapsGarminLesen(QComboBox& combo) const;
  // `ComboGarmin`: its list is read again each time it gets the focus.
  void beobachte(QComboBox& comboGarmin) { comboGarmin.installEventFilter(this); }
  // `ComboGarmin` Click: opens the map of that name; a released Garmin object is made anew.
  void garminKarteWaehlen(const QString& name);

  // The POI tree's filter for both renderers.
  void setzePoiFilter(PoiFilterWahl::Frage filter) { pois_.setze(std::move(filter)); }

  // The renderers of the OSM and the Garmin map.
  const VektorKarte& osmKarte() const { return osm_; }
  const VektorKarte& garminKarte() const { return garmin_; }
  AktuelleStrasse& AktStrasse() { return strasse_; }
  const GarminStufenTabelle& GarminStufen() const { return stufen_; }
  QTimer& Timer_LoadOSMCache() { return timer_; }

 private:
  // OsmKartenServer, GarminKartenServer
  bool OSMOK() const override;
  int OSMCacheOpen() const override;
  void OSMDBCache(bool oeffnen) override;
  void cacheAnfordern(bool schnell) override;
  bool GarminOK() const override;
  int FileReady() const override;
  void setFileReady(int wert) override;
  // CacheServer
  void garminSetZielBild(double topLon, double topLat, double botLon, double botLat, int level) override;
  void osmSetZielBild(double topLon, double topLat, double botLon, double botLat, int level) override;
  void osmStartCache(int zeit) override;
  // GarminEreignisFenster
  bool garminBevorzugt() const override;
  void setzeKartenQuelle(quint8 quelle) override;
  void basiskarteVerwerfen() override;
  bool mausAktiv() const override { return d_.mausAktiv(); }
  bool kartenScrollen() const override { return d_.kartenScrollen(); }
  void starteShowMap() override { d_.starteShowMap(); }
  void zeichneKarte() override { d_.zeichneKarte(); }
  bool sucheWartet() const override { return d_.sucheWartet(); }
  void starteSuche() override { d_.starteSuche(); }
  std::array<bool, 16> imgLevels() override;
  int systemMode() const override;
  void setzeGarminStufen(const GarminStufenTabelle& stufen) override { stufen_ = stufen; }
  void hinweis(const QString& text) override;
  void setzeGarminStatus(const QString& text) override { d_.setzeGarminStatus(text); }
  void serverFreigeben() override;
  void showMapNeuStarten(int intervallMs) override { d_.showMapNeuStarten(intervallMs); }
  void statesNeuLaden() override { d_.statesNeuLaden(); }

  void tick();
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

  ProgramValues& werte_;
  const GpsFix& fix_;
  KartenAnsicht& ansicht_;
  Kompositor& kompositor_;
  KartenServer& server_;
  NoticeSink& hinweise_;
  const DebugLog& log_;
  VektorFensterDienste d_;
  VektorLage lage_;
  AktuelleStrasse strasse_;
  GarminStufenTabelle stufen_{};
  PoiFilterWahl pois_;
  QTimer timer_;
  OsmKarte osmDaten_;
  GarminKarte garminDaten_;
  VektorKarte osm_;
  VektorKarte garmin_;
};

}  // namespace korvian

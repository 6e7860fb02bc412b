#pragma once

#include "main/poi/store/poi_store.h"
#include "main/traffic/window/poi_meldungsfenster.h"

#include <QString>

#include <array>
#include <vector>

namespace korvian {

class ClockShift;
class MeldungsListe;
class NoticeSink;
class TemplateEnvironment;
struct GpsFix;
struct Meldung;
struct SettingsArrays;

// One row of `POIGruppen`: columns 0..6 (0 unused; 1 display name, 2 active, 3 group key,
// 4 picture path, 5 sort index, 6 category).
using PoiGruppenZeile = std::array<QString, 7>;

// `GPSWindow.POIAnzeige` with the values it owns: the group table `POIGruppen`, the box of the
// last query `POIBereich` and the single group to query `POIEinzelGruppe`. Keeps the POIs near
// the position as records of the message table (EventCode -1 speed cameras, -2 other groups),
// each living 90 s after it was last found.
class PoiAnzeige {
 public:
  struct Dienste {
    QString programmPfad;
    const TemplateEnvironment* templates = nullptr;
    SettingsArrays* settings = nullptr;
    NoticeSink* notices = nullptr;
    const ClockShift* clock = nullptr;  // ZeitJetzt: "now"
    MeldungsListe* meldungen = nullptr;
    PoiMeldungsfenster* fenster = nullptr;
  };

  enum Bereich { kNord, kSued, kOst, kWest };

  explicit PoiAnzeige(Dienste dienste);

  void POIAnzeige(const GpsFix& fix);

  std::vector<PoiGruppenZeile> POIGruppen;
  std::array<double, 4> POIBereich{};
  int POIEinzelGruppe = -1;

 private:
  struct Abfrage;
  void onlyTrafficRow();
  void trafficRowAlone();
  void buildGroups(dao::Database& store);
  void queryGroups(dao::Database& store, const GpsFix& fix, double d);
  void removeGroup(dao::Database& store, const QString& key);
  int addRecord(const GpsFix& fix, int row, const QString& key, dao::Recordset* rs, int columns);
  bool keepCamera(const Meldung& meldung, const GpsFix& fix) const;
  void expire();
  QString setting(const QString& key, const char* name, const QString& fallback) const;
  QString expand(const QString& path) const;
  QString text(int row) const;
  bool miles() const;

  Dienste dienste_;
  PoiPfade pfade_;
};

}  // namespace korvian

#pragma once

#include <QString>

#include <array>

namespace korvian {

class MeldungsListe;
class NoticeSink;
class TemplateEnvironment;
struct GpsFix;
struct Meldung;
struct SettingsArrays;

// What the POI warnings call of other windows: the POI query and its box, the traffic window's
// sort, the large warning picture and the sound player.
class PoiWarnDienste {
 public:
  virtual ~PoiWarnDienste() = default;
  virtual void POIAnzeige() = 0;
  // North, south, east and west edge of the last query's box, degrees.
  virtual std::array<double, 4> POIBereich() const = 0;
  virtual void TMC_sortieren() = 0;
  virtual void WarnShow(const QString& BildFile, const QString& MeldText) = 0;
  // Plays a sound file without waiting.
  virtual void tonSpielen(const QString& datei) = 0;
};

// POI and way-point proximity warnings (step 9 of the housekeeping tick): keeps the POIs near
// the position loaded and announces speed cameras (EventCode -1, with the speed warning) and
// other POIs and way points (-2) that lie ahead. A record's `Announced` holds its state:
// 0 not announced, 1 announced, 2 speed warning given.
class PoiWarnungen {
 public:
  PoiWarnungen(const SettingsArrays& settings, const TemplateEnvironment& vorlagen,
               NoticeSink& hinweise, PoiWarnDienste& dienste, MeldungsListe& meldungen)
      : settings_(settings), vorlagen_(vorlagen), hinweise_(hinweise), dienste_(dienste), meldungen_(meldungen) {}

  // One run with the tick's second counter S (nothing on odd seconds or with the POI management off).
  void schritt(int S, const GpsFix& fix);

 private:
  void boxPruefen(int S, const GpsFix& fix);
  void blitzer(Meldung& m, double v, double t);
  void wegpunkt(Meldung& m, double v, double t);
  void ankuendigen(Meldung& m, double v, int kategorie, int dauer);
  QString ansageText(const Meldung& m) const;
  QString limitText(int limit, int textZeile, int textSpalte) const;
  bool meilen() const;

  const SettingsArrays& settings_;
  const TemplateEnvironment& vorlagen_;
  NoticeSink& hinweise_;
  PoiWarnDienste& dienste_;
  MeldungsListe& meldungen_;
};

}  // namespace korvian

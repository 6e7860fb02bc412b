#pragma once

#include <QDateTime>
#include <QObject>

#include <memory>
#include <optional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace korvian {

// One report of the location service.
struct StandortBericht {
  QDateTime zeitstempel;    // UTC
  double breite = 0;        // degrees, north positive
  double laenge = 0;        // degrees, east positive
  double hoehe = 0;         // m; 0 when unknown
  double fehlerRadius = 0;  // m; 0 when unknown
};

// A report the loop can take: a valid time, a latitude within ±90° and a longitude within
// ±180°, a finite altitude and a finite, non-negative error radius.
bool standortBerichtBrauchbar(const StandortBericht& bericht);

// The location service the GPS loop polls when it has no receiver port (`Standortdienst`).
class Standortdienst {
 public:
  // Status: delivering, none (no source, or access refused); anything else is "waiting".
  static constexpr int kLaeuft = 4;
  static constexpr int kFehlt = 0;
  static constexpr int kWartet = 1;

  virtual ~Standortdienst() = default;
  virtual int status() const = 0;
  // The newest report; none before the first.
  virtual std::optional<StandortBericht> bericht() const = 0;
  // Asks the source for its best accuracy (`desiredAccuracy` 1).
  virtual void hoheGenauigkeit() = 0;
};

// The layer over QtPositioning: the system's default source, or a given one (an NMEA source in
// tests). The source runs from construction on.
class QtStandortdienst final : public QObject, public Standortdienst {
 public:
  // `quelle` may be null: the service then reports status 0.
  explicit QtStandortdienst(std::unique_ptr<QGeoPositionInfoSource> quelle);
  // The default source of the system.
  static std::unique_ptr<QtStandortdienst> standard();
  // Whether the system has a source to be the default.
  static bool standardQuelleVorhanden();
  ~QtStandortdienst() override;

  int status() const override;
  std::optional<StandortBericht> bericht() const override { return bericht_; }
  void hoheGenauigkeit() override;

 private:
  void neuePosition(const QGeoPositionInfo& info);

  std::unique_ptr<QGeoPositionInfoSource> quelle_;
  std::optional<StandortBericht> bericht_;
  bool verweigert_ = false;
};

}  // namespace korvian

#pragma once

#include "main/mapwindow/view/karten_ebenen.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace korvian {

class Clock;
class DebugLog;
class TrackPoint;
struct GpsFix;

// Most points loaded for one day or track.
inline constexpr qint32 kTrackPunkteGrenze = 25000;

// The track page's choice and the settings both track layers draw with.
struct TrackAuswahl {
  QString TrackTabelle;    // the chosen day, "YYYY-MM-DD"; empty: none
  qint16 TrackNummer = 0;  // 0: the whole day
  bool CTrackAll = false;  // "Aktuellen Tag komplett anzeigen"
  int GrafikModus = 0;     // 10: no drawing of tracks
  qint32 trackFarbe = 0;   // the track colour setting (a Windows colour)
  QString schriftName;     // the map picture's font
  bool importLaeuft = false;  // a GPX import writes the page's track store: nothing reloads it
};

// The values of the track info label.
struct TrackInfoWerte {
  QDateTime start;
  QDateTime ende;
  double fahrMinuten = 0;  // from the start to the last point, without the gaps between tracks
  double standMinuten = 0;
  double distanzKm = 0;
  bool grenzeErreicht = false;  // the load stopped at the point limit
};

// The live track of the current day (ShowTrack), from the program's track object: the last 100
// points (every point with CTrackAll) fading from old to new, time labels when zoomed in, and
// the newest point joined to the GPS position.
class LiveTrackEbene final : public KartenEbene {
 public:
  LiveTrackEbene(const TrackAuswahl& auswahl, TrackPoint* const& live, const GpsFix& fix,
                 const DebugLog& log)
      : auswahl_(auswahl), live_(live), fix_(fix), log_(log) {}
  bool zeichne(KartenMalKontext& kontext) override;

 private:
  const TrackAuswahl& auswahl_;
  TrackPoint* const& live_;
  const GpsFix& fix_;
  const DebugLog& log_;
};

// A stored day or track (ShowTrack_More), or with no day chosen and CTrackAll the whole current
// day: loaded into the window's own read-only track object (today's on every redraw), drawn in
// the track palette with date labels, and measured for the info label.
class GespeicherteTrackEbene final : public KartenEbene {
 public:
  GespeicherteTrackEbene(const TrackAuswahl& auswahl, TrackPoint& daten, TrackPoint* const& live,
                         const Clock& clock)
      : auswahl_(auswahl), daten_(daten), live_(live), clock_(clock) {}
  bool zeichne(KartenMalKontext& kontext) override;

  // Receives the info label's values after each drawing.
  std::function<void(const TrackInfoWerte&)> info;

 private:
  bool imBild(const KartenAnsicht& ansicht) const;

  const TrackAuswahl& auswahl_;
  TrackPoint& daten_;
  TrackPoint* const& live_;
  const Clock& clock_;
};

}  // namespace korvian

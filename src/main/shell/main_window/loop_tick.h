#pragma once

#include "common/run/clock.h"
#include "main/shell/gps_values/notice_function.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/program_values/navigation_state.h"

#include <QString>
#include <QTimer>

#include <functional>

namespace korvian {

class NoticeChannel;
class WindowControl;

// The destination the outside navigation program reports.
struct NaviZiel {
  QString text;
  QString strasse;
  QString hausnummer;
  QString ort;
};

// What the tick of `AblaufTimer` reads besides the loop.
struct AblaufTaktLage {
  NaviStatusRec& naviStatus;
  bool naviDatenZeigen = false;   // check 20 "Aktive Navigationsdaten anzeigen"
  bool naviZielZeigen = false;    // check 21 "Aktives Navigationsziel anzeigen"
  double tageskm = 0;             // `GPSFix.Tageskm`
  double gesamtkm = 0;            // `GPSFix.Gesamtkm`
  NaviZiel ziel;
  bool ohnePosition = false;      // no position comes: the receiver silent, disconnected or without a fix
};

// The tick of the GPS loop timer `AblaufTimer`: one call of the loop, the spoken time, distance
// and trip values every quarter of an hour, the two navigation labels, and the info text of
// the notices at the loop's pace.
class AblaufTakt {
 public:
  // `schritt`: the loop's connection step (`Schritt`); `auswertung` one call of the loop.
  AblaufTakt(int& schritt, std::function<void()> auswertung, QTimer& timer,
             const TemplateEnvironment& vorlagen, const Clock& clock)
      : schritt_(schritt), auswertung_(std::move(auswertung)), timer_(timer), vorlagen_(vorlagen),
        clock_(clock) {}

  void tick(AblaufTaktLage& lage);
  // The two navigation labels; without positions a route's remaining values are taken off
  // (they are not current) until positions come again.
  void naviLabels(AblaufTaktLage& lage);
  // The language was switched: the next `naviLabels` fills both labels again with the new
  // texts, also when no value changed (a car off its route waits seconds for a new one).
  void spracheNeu() { spracheNeu_ = true; }

  // Tick count of the last shown info text or announcement; 0 when free.
  qint64 InfoZeit = 0;
  HinweisFunktion hinweis;
  // Positions come, read after the loop's call: the labels follow the sentence it took.
  std::function<bool()> positionKommt;
  NoticeChannel* hinweise = nullptr;
  WindowControl* gpsDaten = nullptr;
  WindowControl* navData = nullptr;
  WindowControl* navZiel = nullptr;

  static constexpr int kAnsageKategorie = 107;  // spoken only
  static constexpr qint64 kInfoHaltenMs = 3000;

 private:
  void ansagen(const AblaufTaktLage& lage);
  QString text(int zeile, int spalte) const { return vorlagen_.texts().text(zeile, spalte); }
  QString einheit() const;
  QString restStunden(const NaviStatusRec& status) const;
  QString ankunft(const NaviStatusRec& status) const;

  int& schritt_;
  std::function<void()> auswertung_;
  QTimer& timer_;
  const TemplateEnvironment& vorlagen_;
  const Clock& clock_;
  bool routeGezeigt_ = false;  // the labels show a route's remaining values
  bool routeOhnePosition_ = false;  // a route's remaining values are taken off for want of positions
  bool spracheNeu_ = false;  // the labels still show the texts of the language before the switch
};

}  // namespace korvian

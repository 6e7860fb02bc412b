/*
 * Compares the kind of navigation program found now with the kind of the step before and acts on
 * the change. schritt() first stores the new kind and reads the delay when a program appears, then
 * handles clock, link, volume and program end, and last passes the former kind to
 * designUndMiniPoi(). Delay and start mark are kept in Schaltzeiten[0] as fractions of a day, so
 * they carry over from step to step.
 */
#include "main/app/housekeeping/navigation_watch.h"

#include "common/files/ini_file.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/app/housekeeping/housekeeping_settings.h"
#include "main/shell/program_values/program_values.h"

#include <QDir>

namespace korvian {
namespace {

constexpr int kUhrKorrigieren = 211;
constexpr int kWaveAutomatisch = 205;
constexpr int kSkinBeiNavigation = 229;
constexpr int kWaveRegelwert = 230;
constexpr int kMiniPoiMitNavi = 241;
constexpr int kNaviEndeProgrammEnde = 243;
constexpr int kNaviAnsagenUeberwachen = 245;
constexpr int kWeiterleiten = 256;
constexpr int kUhrFamilie = 4;
constexpr int kTcpLink = 9;
constexpr double kSekunde = 1.0 / 86400;

// Kinds without a key give null, and the delay then stays as it was.
const char* verzoegerungsSchluessel(int naviTyp) {
  switch (naviTyp) {
    case 1: return "SkinByAuto";
    case 2: return "SkinByMG";
    case 3:
    case 4: return "SkinByNavigon";
    case 5: return "SkinByNavi";
    default: return nullptr;
  }
}

}  // namespace

bool NaviWatch::check(int nummer) const { return isSet(werte_.settings.EinstCheck, nummer); }

// Needs the new NaviTyp. A missing entry counts as 30 s, stored as 30/86400 of a day; text that is
// no number gives 0.
void NaviWatch::verzoegerungLesen() {
  const char* schluessel = verzoegerungsSchluessel(werte_.NaviTyp);
  if (schluessel == nullptr) return;
  const QString ini = QDir(werte_.ProgrammPfad).filePath(QStringLiteral("Korvian.ini"));
  const QString wert = SystemAPI::INILesen(ini, QStringLiteral("Other"), QLatin1String(schluessel), QStringLiteral("30"));
  werte_.Schaltzeiten[0][0] = CInt(Val(wert)) * kSekunde;
}

void NaviWatch::schritt(int geschwindigkeit) {
  const int P = werte_.NaviTyp;
  werte_.NaviTyp = dienste_.NaviFensterSuchen();
  const int typ = werte_.NaviTyp;
  // Only a start from "none" reads the delay; a direct change from kind 1 to 2 keeps that of kind
  // 1.
  if (typ > 0 && P == 0) {
    verzoegerungLesen();
    if (check(kWeiterleiten) && dienste_.InternetTMCStatus() == 0) dienste_.InternetTMCLesen();
  }
  ClockShift* uhr = werte_.clockShift;
  if (typ == kUhrFamilie) {
    if (check(kUhrKorrigieren) && uhr != nullptr && uhr->UhrVersetzt != 1) uhr->UhrVorstellen();
    dienste_.NaviSenden(werte_.NaviStatus.Verbindung == 0 ? 0 : 1);
  } else {
    if (uhr != nullptr) uhr->UhrZurueckstellen();
    if (typ != kTcpLink && werte_.NaviStatus.Verbindung != 0) {
      werte_.NaviStatus.Verbindung = 0;
      werte_.NaviStatus.NeueDaten = -1;
    }
    if (check(kWaveAutomatisch) && P == kUhrFamilie && geschwindigkeit < 10) {
      dienste_.SoundVol(static_cast<int>(einstWert(werte_.settings, kWaveRegelwert)));
    }
    // A vanished program ends this one whatever the delay, a change to another kind only when the
    // delay is 0.
    const bool ohneVerzoegerung = werte_.Schaltzeiten[0][0] == 0;
    if (check(kNaviEndeProgrammEnde) && P != 0 && (typ == 0 || (typ != P && ohneVerzoegerung))) {
      dienste_.programmBeenden();
    }
  }
  if (check(kNaviAnsagenUeberwachen) && P == 0 && typ > 3) dienste_.sollautstaerkeMerken();
  designUndMiniPoi(P);
}

void NaviWatch::designUndMiniPoi(int P) {
  // The mark is 0 while nothing is timed, -1 once the switch is done or not wanted, and otherwise
  // the time of day at which the wait began.
  double& marke = werte_.Schaltzeiten[0][1];
  const double verzoegerung = werte_.Schaltzeiten[0][0];
  const int typ = werte_.NaviTyp;
  const bool miniPoi = dienste_.miniPoiGezeigt();
  if (typ > 0 && (!werte_.DesignGewechselt || !miniPoi) && marke != -1) {
    const QTime jetzt = werte_.clockShift != nullptr ? werte_.clockShift->UhrzeitJetzt() : werte_.clock->now().time();
    const double zeit = jetzt.msecsSinceStartOfDay() / 86400000.0;
    if (marke == 0) {
      // A delay of 0 goes straight to -1, so neither the design nor the mini POI window is
      // switched.
      marke = verzoegerung == 0 ? -1 : zeit;
    } else if (zeit > marke + verzoegerung) {
      if (check(kSkinBeiNavigation) && !werte_.AltDesignActive && !werte_.DesignGewechselt) {
        werte_.DesignGewechselt = true;
        dienste_.MOber_Click(7);
      }
      if (check(kMiniPoiMitNavi) && !dienste_.miniPoiGezeigt()) dienste_.MPOI_Click(2);
      marke = -1;
    }
  } else if (werte_.DesignGewechselt && check(kSkinBeiNavigation) && typ == 0) {
    if (werte_.AltDesignActive) dienste_.MOber_Click(7);
    marke = 0;
    werte_.DesignGewechselt = false;
  } else if (typ == 0) {
    marke = 0;
    // P is nonzero just in the step where the program vanished, so a mini POI window opened later
    // is not closed.
    if (P != 0 && check(kMiniPoiMitNavi) && miniPoi) dienste_.MPOI_Click(2);
  }
}

}  // namespace korvian

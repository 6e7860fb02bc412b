/*
 * Drives the receiver by clock and table: each step first changes the slot when its time is up,
 * then either sends the next search frequency or waits. Slot number, search status and round live
 * in the table and are changed through references, so what one method sets is seen at once by the
 * next. The time stamps that pace this may lie ahead of the clock, which holds a frequency longer.
 */
#include "main/gps/loop/tmc_station_search.h"

#include "main/shell/gps_values/tmc_frames.h"

#include <cstdlib>

namespace korvian {

namespace {

constexpr int kSlots = 4;
constexpr int kUeberspringen = 4;  // 0.4 MHz past a known station
// The plain numbers below belong to different scales: kKeinTmc is a quality, kVoreingestellt,
// kNeuAbstimmen and kGehalten are slot states, kTrafficGesehen and kTrafficGehabt are values of
// TMCSuchStatus.
constexpr int kKeinTmc = 50;
constexpr int kVoreingestellt = -5;
constexpr int kNeuAbstimmen = -1;
constexpr int kGehalten = 2;
constexpr int kTrafficGesehen = 1;
constexpr int kTrafficGehabt = 5;
constexpr qint64 kWechselAbMs = 15000;
constexpr qint64 kVoreinstellungFreiAbMs = 20000;
constexpr qint64 kAbstimmzeitMs = 4000;
constexpr qint64 kSenderHaltenMs = 6000;
constexpr qint64 kTrafficHaltenMs = 20000;
constexpr qint64 kTrafficWartenMs = 25000;
constexpr qint64 kPiWartenMs = 3000;
constexpr qint64 kNachAusfallMs = 10000;
constexpr qint64 kDownloadFrischMs = 5 * 60 * 1000;
const QByteArray kWarten("Warten");
const QByteArray kSuche("Search");

bool nah(int a, int b) { return std::abs(a - b) <= 1; }

}  // namespace

void TmcSenderSuche::schritt() {
  senderWaehlen();
  if (!suchSchritt()) warten();
}

// Takes the next slot that has a frequency, else slot 1: with slots 1 and 3 filled the order is 1,
// 3, 1.
void TmcSenderSuche::senderWaehlen() {
  int kandidat = 1;
  for (int slot = t_.SenderNr() + 1; slot <= kSlots; ++slot) {
    if (t_.frequenz(slot) > 0) {
      kandidat = slot;
      break;
    }
  }
  // With no other slot filled wechseln is not reached, so the preset state is released here after
  // 20 s; until then suchSchritt leaves the station alone.
  if (kandidat == 1 && t_.SenderNr() == 1 && jetzt() - TMCSenderWechsel > kVoreinstellungFreiAbMs &&
      t_.zustand(1) == kVoreingestellt) {
    t_.setZustand(1, 0);
  }
  if (kandidat != t_.SenderNr() && jetzt() - TMCSenderWechsel > kWechselAbMs) wechseln(kandidat);
}

void TmcSenderSuche::wechseln(int kandidat) {
  int& nr = t_.SenderNr();
  int& status = t_.TMCSuchStatus();
  if (status == kTrafficGesehen && nr == 1) TMCSenderGetauscht = true;
  int partner = 0;
  // A station with traffic goes to slot 1 unless slot 1 showed traffic itself in this pass;
  // otherwise a station with a state moves ahead of a neighbour without one.
  if (nr > 1 && status == kTrafficGesehen && !TMCSenderGetauscht) {
    partner = 1;
  } else if (nr > 1 && t_.zustand(nr) != 0 && t_.zustand(nr - 1) == 0) {
    partner = nr - 1;
  }
  if (kandidat == 1) {
    status = 0;
    TMCSenderGetauscht = false;
  }
  // Has to come before the swap, after which nr names the partner's station.
  if (nr >= 1 && t_.zustand(nr) == kVoreingestellt) t_.setZustand(nr, 0);
  if (partner > 0) t_.tauschen(nr, partner);
  nr = kandidat;
  // The new slot's own entry counts just for a retune; otherwise a held station would be pushed
  // 0.4 MHz off its own frequency.
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (t_.zustand(slot) != 0 && nah(t_.frequenz(slot), t_.frequenz(nr)) &&
        (slot != nr || t_.zustand(nr) == kNeuAbstimmen)) {
      t_.setFrequenz(nr, t_.frequenz(nr) + kUeberspringen);
    }
  }
  const int code = t_.frequenz(nr) - kBandAnfang;
  rahmen(code);
  TMCSchrittZeit = jetzt() + kAbstimmzeitMs;
  if (status == 0) TMCSuchStart = jetzt();
  if (status == kTrafficGesehen) status = kTrafficGehabt;
  t_.logoLoeschen(nr);
  t_.TMC_Auswerten(kWarten, 2);
  rahmen(code);
  TMCSenderWechsel = jetzt();
  t_.senderRecordsWiederholen();
}

bool TmcSenderSuche::belegt(int code, int slot, bool eigenerZaehlt) const {
  for (int s = 1; s <= kSlots; ++s) {
    if (t_.zustand(s) != 0 && nah(t_.frequenz(s), code + kBandAnfang) && (s != slot || eigenerZaehlt)) {
      return true;
    }
  }
  return false;
}

bool TmcSenderSuche::suchSchritt() {
  int& nr = t_.SenderNr();
  int& status = t_.TMCSuchStatus();
  int& runde = t_.TMCSuchRunde();
  if (nr < 1 || nr > kSlots || t_.frequenz(nr) <= 0) return false;
  const int zustand = t_.zustand(nr);
  if (zustand == kVoreingestellt || zustand == kGehalten) return false;
  // Round 1 steps after more than 50 ms, round 6 after more than 550 ms. A step time ahead of the
  // clock holds the frequency longer, but not beyond 6 s after TMCSuchStart.
  if (zustand != kNeuAbstimmen && jetzt() - TMCSuchStart <= kSenderHaltenMs &&
      jetzt() - TMCSchrittZeit <= runde * 100 - 50) {
    return false;
  }
  // With a state set and quality 50 the search also leaves its own station behind: 95.0 MHz goes
  // on to 95.5, not 95.1.
  const bool eigenerZaehlt = zustand == kNeuAbstimmen || t_.qualitaet(nr) == kKeinTmc;
  int code = t_.frequenz(nr) - kBandAnfang + 1;
  while (code <= kHoechsterCode && belegt(code, nr, eigenerZaehlt)) code += kUeberspringen;
  // Cleared only after the search for a free code, because belegt takes state 0 as free.
  if (zustand == kNeuAbstimmen) t_.setZustand(nr, 0);
  TMCSchrittZeit = jetzt();
  t_.setQualitaet(nr, 0);
  // After traffic the start lies 20 s ahead, which stretches the longest hold to 26 s.
  TMCSuchStart = status == kTrafficGehabt ? jetzt() + kTrafficHaltenMs : jetzt();
  t_.suchAnfang(nr);
  if (status == kTrafficGesehen) status = kTrafficGehabt;
  if (code < 0 || code > kHoechsterCode) {
    // Band end: this slot starts again at 87.5 MHz, the next slot is tried.
    t_.setFrequenz(nr, kBandAnfang);
    t_.setZustand(nr, 0);
    nr = nr < kSlots && t_.frequenz(nr + 1) > 0 ? nr + 1 : 1;
    code = t_.frequenz(nr) - kBandAnfang;
    TMCSchrittZeit = jetzt() + kAbstimmzeitMs;
    if (runde < kRunden) {
      if (runde == 2 && internetDownload && InternetTMCStatus != nullptr && *InternetTMCStatus == 0 &&
          t_.letzterDownload().isValid() &&
          t_.letzterDownload().msecsTo(clock_.now()) < kDownloadFrischMs) {
        *InternetTMCStatus = 1;
        if (hinweis) hinweis(QStringLiteral("Internet TMC Weitergabe AN"), 2, true, 120);
      }
      ++runde;
    } else {
      if (hinweis && rundenText) hinweis(rundenText(), 3, true, 120);
      runde = 1;
    }
  }
  if (rdsInfo && suchText) {
    rdsInfo(suchText(QString::number((code + kBandAnfang) / 10.0), runde, nr));
  }
  t_.TMC_Auswerten(kSuche, 2);
  rahmen(code);
  return true;
}

// Both differences tell how far a time stamp lies ahead, so a past one is negative and passes.
// Once the PI is known or the station is held, the waiting text is left out, unless traffic is
// seen or the next step is 3 s or more away.
void TmcSenderSuche::warten() {
  const int nr = t_.SenderNr();
  if (nr < 1 || nr > kSlots) return;
  if (t_.TMCSuchStatus() == kTrafficGesehen && t_.piBekannt(nr) &&
      TMCSuchStart - jetzt() < kTrafficWartenMs) {
    t_.TMC_Auswerten(kWarten, 2);
  } else if (!((t_.zustand(nr) == kGehalten || t_.piBekannt(nr)) && TMCSchrittZeit - jetzt() < kPiWartenMs)) {
    t_.TMC_Auswerten(kWarten, 2);
  }
}

// The number goes back by one so that senderWaehlen picks the same slot again, such as 2 to 1 and
// then 2. The last change counts as 10 s old, which leaves 5 s of the 15 s wait.
void TmcSenderSuche::nachAusfall() {
  TMCSchrittZeit = jetzt() + kNachAusfallMs;
  TMCSuchStart = jetzt() + kNachAusfallMs;
  TMCSenderWechsel = jetzt() - kNachAusfallMs;
  if (t_.SenderNr() > 0) --t_.SenderNr();
  t_.naviTypVergessen();
}

// A station code is one byte; a frequency below 87.5 MHz gives a negative code and sends nothing.
void TmcSenderSuche::rahmen(int code) {
  if (!senden || code < 0 || code > 255) return;
  const auto station = static_cast<quint8>(code);
  senden(spezialModul ? TmcFrames::tuneSpecialModule(station) : TmcFrames::tune(station));
}

}  // namespace korvian

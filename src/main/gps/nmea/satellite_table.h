#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <vector>

namespace korvian {

class NmeaFields;

// The talkers whose sentences name satellites; "$BD" and "$PQ" (BeiDou of some LTE modules)
// count as "$GB", "$GQ" and "$QZ" are QZSS.
enum class SatTalker : std::uint8_t { GP, GL, GA, GB, GN, QZ };
inline constexpr int kSatTalker = 6;

// Satellite numbers a sentence may carry; others are not stored.
inline constexpr int kMaxSatellitNummer = 999;

// The talker of a GSV or GSA sentence ("$GPGSV..."); false for one that names no satellite
// system.
bool satTalkerVon(QByteArrayView satz, SatTalker& talker);

// The system a GSA names in its last field from NMEA 4.10 on (1 GPS, 2 GLONASS, 3 Galileo,
// 4 BeiDou, 5 QZSS), whatever its talker; 0 for a GSA without one. Only a GSA of exactly 18
// fields has it: in a longer one (more than 12 satellites) field 18 is no system.
int gsaSystemNummer(const NmeaFields& felder);

// One satellite of `SatTabelle`, by talker and number. Under the talkers of Galileo, BeiDou and
// QZSS the number is the system's own (a receiver's "301" or "101" is Galileo 1, "201" or "401"
// BeiDou 1, "193" QZSS 1); under the others it is the receiver's.
struct Satellit {
  SatTalker talker = SatTalker::GP;
  int nummer = 0;
  double hoehe = 0;    // elevation, degrees; an empty field keeps the value held
  double azimut = 0;   // degrees; likewise
  bool platziert = false;  // elevation and azimuth were received: it has a place in the sky
  double signal = 0;   // signal-to-noise, dB; the best of its signals
  bool sichtbar = false;
  bool genutzt = false;  // named by the last GSA of its system
  long long stempel = 0;  // its talker's GSV count when last named
};

// The letter of a satellite's system: G GPS (with SBAS), R GLONASS, E Galileo, C BeiDou,
// J QZSS. A combined or GPS talker numbers GLONASS from 65 to 96, QZSS from 193 to 202, BeiDou
// from 201 to 263 or 401 to 463 and Galileo from 301 to 336.
char systemBuchstabe(const Satellit& satellit);

// The satellite's number within its system (Galileo and BeiDou from 1, QZSS 1 to 10); GPS,
// SBAS and GLONASS keep the receiver's numbers.
int systemNummer(const Satellit& satellit);

// The satellites of every system in view, from the GSV groups of each talker, and the ones
// used, from the GSA sentences of each system.
//
// A cycle of a talker (or of the whole receiver) ends when a group it sent already starts
// again; a receiver sends one group per signal of a system. A satellite stays in view until
// its talker's next cycle is complete without it (for a talker of one GSV per cycle: for six
// of them), and while its talker is still sending.
class SatTabelle {
 public:
  SatTabelle();

  void gsv(SatTalker talker, const NmeaFields& felder);
  void gsa(SatTalker talker, const NmeaFields& felder);

  // Satellites in view (`SatsSichtbar`): the sum of each sending talker's count, each talker
  // counted once however many signal groups it sends.
  int imBlick() const { return imBlick_; }
  // Satellites in view with a signal.
  int mitSignal() const { return mitSignal_; }
  // Satellites used in the fix by the last GSA of each system.
  int genutzt() const { return genutzt_; }

  // Every satellite ever named, in view or not.
  const std::vector<Satellit>& eintraege() const { return eintraege_; }
  const Satellit* finde(SatTalker talker, int nummer) const;

 private:
  static constexpr int kMindestFenster = 6;
  static constexpr int kKeinSignal = 16;  // the group bit of a GSV without signal number

  struct TalkerZustand {
    long long gsvAnzahl = 0;      // GSV sentences of this talker
    long long zyklusStart = 1;    // `gsvAnzahl` of the first sentence of the current cycle
    long long vorigerStart = 1;   // ... of the last cycle
    long long letzterGesamt = 0;  // `gsvGesamt_` at its last GSV; 0 before any
    int fenster = kMindestFenster;
    std::uint32_t gruppen = 0;    // signal groups sent in the current cycle
    std::uint32_t laufendeLetzte = 0;  // the group completed last in the current cycle
    std::uint32_t letzteGruppe = 0;    // the group that completed the last cycle
    bool komplett = false;        // the current cycle got as far as the last one
    bool mehrereSignale = false;  // the last cycle had several groups
    bool einzeln = true;          // every cycle so far was one sentence
    int imBlick = 0;              // the largest count of the current cycle
    int imZyklus = 0;             // satellites named in the current cycle
    int anzahlVorher = -1;        // what the last cycle counted
    // Its satellites that may be in view without being named again: indexes into `eintraege_`.
    std::vector<std::uint16_t> eintraege;
    int inSichtMitSignal = 0;     // its satellites in view with a signal, while it sends
    bool sendet = false;          // whether it sent when its satellites were last marked
  };

  static int zyklusAnzahl(const TalkerZustand& t);
  // The satellite's entry, made when new, among its talker's satellites that may be in view.
  Satellit& eintrag(SatTalker talker, int nummer);
  bool talkerSendet(const TalkerZustand& t) const;
  // Marks the satellites in view after a GSV of `talker`: only its own satellites change,
  // those of the others only when their talker starts or stops sending.
  void sichtAktualisieren(SatTalker talker);
  void sichtMarkieren(TalkerZustand& t, bool sendet);
  void genutztZaehlen();

  std::vector<Satellit> eintraege_;
  std::vector<bool> gelistet_;  // by `eintraege_`: among its talker's `eintraege`
  // The entry a GSA of `system` names by the receiver's number; null when none. A combined
  // receiver's GSA without system numbers (`systemBekannt` false) is told apart by the numbers.
  const Satellit* gsaEintrag(SatTalker system, bool systemBekannt, SatTalker talker, int nummer) const;

  // Index + 1 into `eintraege_` by talker and number, 0 when none.
  std::vector<std::uint16_t> index_;
  std::array<TalkerZustand, kSatTalker> talker_{};
  long long gsvGesamt_ = 0;
  long long zyklusStart_ = 1;
  long long fenster_ = kMindestFenster;
  std::array<std::uint32_t, kSatTalker> gruppen_{};  // groups of the receiver's current cycle
  int imBlick_ = 0;
  int mitSignal_ = 0;
  int genutzt_ = 0;
};

}  // namespace korvian

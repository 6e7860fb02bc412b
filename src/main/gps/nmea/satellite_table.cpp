#include "main/gps/nmea/satellite_table.h"

#include "main/gps/nmea/nmea_fields.h"

#include <algorithm>

namespace korvian {

namespace {

// Receivers' numbers of one system: the system's own number is the receiver's minus `versatz`.
struct Nummernbereich {
  int von;
  int bis;
  char system;
  int versatz;
};

// Numbers of other systems under a GPS or combined talker.
constexpr Nummernbereich kKombinierteNummern[] = {
    {65, 96, 'R', 0}, {193, 200, 'J', 192}, {201, 263, 'C', 200}, {301, 336, 'E', 300}, {401, 463, 'C', 400}};
// Numbers above the system's own under the system's own talker.
constexpr Nummernbereich kEigeneNummern[] = {{101, 136, 'E', 100}, {301, 336, 'E', 300}, {201, 263, 'C', 200},
                                            {401, 463, 'C', 400}, {193, 202, 'J', 192}};

template <std::size_t N>
const Nummernbereich* bereichVon(const Nummernbereich (&bereiche)[N], int nummer, char system = 0) {
  for (const Nummernbereich& b : bereiche) {
    if (nummer >= b.von && nummer <= b.bis && (system == 0 || system == b.system)) return &b;
  }
  return nullptr;
}

// The letter of a talker's system; 0 for a GPS or combined talker, whose numbers tell.
char talkerSystem(SatTalker talker) {
  switch (talker) {
    case SatTalker::GL: return 'R';
    case SatTalker::GA: return 'E';
    case SatTalker::GB: return 'C';
    case SatTalker::QZ: return 'J';
    case SatTalker::GP:
    case SatTalker::GN: break;
  }
  return 0;
}

// The number a satellite is kept under: its system's own under the talkers of Galileo, BeiDou
// and QZSS, the receiver's under the others.
int eigeneNummer(SatTalker talker, int nummer) {
  const char system = talkerSystem(talker);
  if (system == 0 || system == 'R') return nummer;
  const Nummernbereich* bereich = bereichVon(kEigeneNummern, nummer, system);
  return bereich ? nummer - bereich->versatz : nummer;
}

// The letter of a satellite's system for a GSA without system numbers; QZSS counts as GPS there.
char gsaSystem(char buchstabe) { return buchstabe == 'J' ? 'G' : buchstabe; }
char gsaSystemDerNummer(int nummer) {
  const Nummernbereich* bereich = bereichVon(kKombinierteNummern, nummer);
  return gsaSystem(bereich ? bereich->system : 'G');
}

// Whether several signal groups are set (as popcount > 1, without a library call where the
// processor has no popcount instruction).
bool mehrAlsEinBit(std::uint32_t gruppen) { return (gruppen & (gruppen - 1)) != 0; }

std::size_t talkerIndex(SatTalker talker) { return static_cast<std::size_t>(talker); }

// A satellite number: a whole number 1..kMaxSatellitNummer, else 0.
int satellitNummer(QByteArrayView feld) {
  const double wert = nmeaNumber(feld);
  if (wert < 1 || wert > kMaxSatellitNummer || wert != static_cast<int>(wert)) {
    return 0;
  }
  return static_cast<int>(wert);
}

// The group bit of a GSV: its signal number (the field after the last block, NMEA 4.10 on),
// or kKeinSignal.
std::uint32_t gruppenBit(const NmeaFields& felder, int keinSignal) {
  const int nachDemKopf = felder.count() - 4;
  int signal = keinSignal;
  if (nachDemKopf > 0 && nachDemKopf % 4 == 1) {
    const QByteArrayView feld = felder[felder.count() - 1];
    if (feld.size() == 1) {
      const char c = feld[0];
      if (c >= '0' && c <= '9') signal = c - '0';
      if (c >= 'A' && c <= 'F') signal = c - 'A' + 10;
    }
  }
  return std::uint32_t{1} << signal;
}

// The talker whose satellites a GSA of a combined receiver lists by its system number (field
// 18): 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou, 5 QZSS.
bool talkerVonSystem(int system, SatTalker& talker) {
  switch (system) {
    case 1: talker = SatTalker::GP; return true;
    case 2: talker = SatTalker::GL; return true;
    case 3: talker = SatTalker::GA; return true;
    case 4: talker = SatTalker::GB; return true;
    case 5: talker = SatTalker::QZ; return true;
    default: return false;
  }
}

}  // namespace

bool satTalkerVon(QByteArrayView satz, SatTalker& talker) {
  if (satz.size() < 3) return false;
  const char a = satz[1];
  const char b = satz[2];
  if ((a == 'B' && b == 'D') || (a == 'P' && b == 'Q')) {
    talker = SatTalker::GB;
    return true;
  }
  if (a == 'Q' && b == 'Z') {
    talker = SatTalker::QZ;
    return true;
  }
  if (a != 'G') return false;
  switch (b) {
    case 'P': talker = SatTalker::GP; return true;
    case 'L': talker = SatTalker::GL; return true;
    case 'A': talker = SatTalker::GA; return true;
    case 'B': talker = SatTalker::GB; return true;
    case 'N': talker = SatTalker::GN; return true;
    case 'Q': talker = SatTalker::QZ; return true;
    default: return false;
  }
}

int gsaSystemNummer(const NmeaFields& felder) {
  constexpr int kSystemFeld = 18;
  return felder.count() == kSystemFeld + 1 ? nmeaWholeNumber(felder[kSystemFeld]) : 0;
}

char systemBuchstabe(const Satellit& satellit) {
  if (const char system = talkerSystem(satellit.talker)) return system;
  const Nummernbereich* bereich = bereichVon(kKombinierteNummern, satellit.nummer);
  return bereich ? bereich->system : 'G';
}

int systemNummer(const Satellit& satellit) {
  if (talkerSystem(satellit.talker) != 0) return satellit.nummer;
  const Nummernbereich* bereich = bereichVon(kKombinierteNummern, satellit.nummer);
  return bereich ? satellit.nummer - bereich->versatz : satellit.nummer;
}

SatTabelle::SatTabelle() : index_(static_cast<std::size_t>(kSatTalker * (kMaxSatellitNummer + 1)), 0) {}

const Satellit* SatTabelle::finde(SatTalker talker, int nummer) const {
  if (nummer < 1 || nummer > kMaxSatellitNummer) return nullptr;
  const std::uint16_t i = index_[talkerIndex(talker) * (kMaxSatellitNummer + 1) + static_cast<std::size_t>(nummer)];
  return i == 0 ? nullptr : &eintraege_[i - 1];
}

Satellit& SatTabelle::eintrag(SatTalker talker, int nummer) {
  std::uint16_t& i = index_[talkerIndex(talker) * (kMaxSatellitNummer + 1) + static_cast<std::size_t>(nummer)];
  if (i == 0) {
    eintraege_.push_back(Satellit{.talker = talker, .nummer = nummer});
    gelistet_.push_back(false);
    i = static_cast<std::uint16_t>(eintraege_.size());
  }
  const auto stelle = static_cast<std::uint16_t>(i - 1);
  if (!gelistet_[stelle]) {
    gelistet_[stelle] = true;
    talker_[talkerIndex(talker)].eintraege.push_back(stelle);
  }
  return eintraege_[stelle];
}

bool SatTabelle::talkerSendet(const TalkerZustand& t) const {
  return t.letzterGesamt > 0 && (t.letzterGesamt >= zyklusStart_ || gsvGesamt_ - t.letzterGesamt < fenster_);
}

void SatTabelle::gsv(SatTalker talker, const NmeaFields& felder) {
  TalkerZustand& t = talker_[talkerIndex(talker)];
  const std::uint32_t gruppe = gruppenBit(felder, kKeinSignal);
  const int nachricht = nmeaWholeNumber(felder[2]);
  const int nachrichten = nmeaWholeNumber(felder[1]);
  const bool gruppenAnfang = nachricht == 1;
  const int imBlick = std::max(0, nmeaWholeNumber(felder[3]));

  ++gsvGesamt_;
  std::uint32_t& gruppenDesEmpfaengers = gruppen_[talkerIndex(talker)];
  if (gruppenAnfang && (gruppenDesEmpfaengers & gruppe) != 0) {
    fenster_ = std::max<long long>(kMindestFenster, gsvGesamt_ - zyklusStart_);
    zyklusStart_ = gsvGesamt_;
    gruppen_.fill(0);
  }
  gruppenDesEmpfaengers |= gruppe;
  t.letzterGesamt = gsvGesamt_;

  ++t.gsvAnzahl;
  const bool neuerZyklus = gruppenAnfang && (t.gruppen & gruppe) != 0;
  if (neuerZyklus) {
    t.anzahlVorher = zyklusAnzahl(t);
    t.letzteGruppe = t.laufendeLetzte;
    t.fenster = static_cast<int>(std::max<long long>(kMindestFenster, t.gsvAnzahl - t.zyklusStart));
    t.vorigerStart = t.zyklusStart;
    t.zyklusStart = t.gsvAnzahl;
    t.mehrereSignale = mehrAlsEinBit(t.gruppen);
    t.gruppen = 0;
    t.imBlick = 0;
    t.komplett = false;
  }
  t.gruppen |= gruppe;
  t.imBlick = std::max(t.imBlick, imBlick);
  t.einzeln = t.einzeln && nachrichten <= 1;

  constexpr int kMaxBloecke = 11;
  for (int block = 0; block < kMaxBloecke; ++block) {
    const int feld = 4 + 4 * block;
    if (!felder.has(feld + 3)) break;
    const int nummer = satellitNummer(felder[feld]);
    if (nummer == 0) continue;
    Satellit& satellit = eintrag(talker, eigeneNummer(talker, nummer));
    const double signal = nmeaNumber(felder[feld + 3]);
    // Within one cycle each signal group names the satellite again; the best signal shows.
    const bool schonImZyklus = satellit.stempel >= t.zyklusStart && satellit.sichtbar;
    satellit.signal = schonImZyklus ? std::max(satellit.signal, signal) : signal;
    // The groups of further signals often leave the place out: the held one stays.
    const QByteArrayView hoehe = felder[feld + 1];
    const QByteArrayView azimut = felder[feld + 2];
    if (!hoehe.isEmpty()) satellit.hoehe = nmeaNumber(hoehe);
    if (!azimut.isEmpty()) satellit.azimut = nmeaNumber(azimut);
    satellit.platziert = satellit.platziert || (!hoehe.isEmpty() && !azimut.isEmpty());
    satellit.stempel = t.gsvAnzahl;
    satellit.sichtbar = true;
  }
  if (nachricht == nachrichten) {
    t.laufendeLetzte = gruppe;
    t.komplett = t.komplett || t.letzteGruppe == 0 || t.letzteGruppe == gruppe;
  }
  sichtAktualisieren(talker);
}

int SatTabelle::zyklusAnzahl(const TalkerZustand& t) {
  // One that reports several signals counts each satellite once, whatever its count says.
  const bool mehrereSignale = mehrAlsEinBit(t.gruppen) || t.mehrereSignale;
  return mehrereSignale ? t.imZyklus : std::max(t.imBlick, t.imZyklus);
}

void SatTabelle::sichtAktualisieren(SatTalker geaendert) {
  // A talker counts the satellites it says are in view, or those it named when it names more;
  // while its cycle is incomplete, as many as in its last one.
  imBlick_ = 0;
  mitSignal_ = 0;
  for (std::size_t i = 0; i < talker_.size(); ++i) {
    TalkerZustand& t = talker_[i];
    const bool sendet = talkerSendet(t);
    if (i == talkerIndex(geaendert) || sendet != t.sendet) sichtMarkieren(t, sendet);
    if (!sendet) continue;
    mitSignal_ += t.inSichtMitSignal;
    imBlick_ += t.komplett || t.anzahlVorher < 0 ? zyklusAnzahl(t) : t.anzahlVorher;
  }
}

void SatTabelle::sichtMarkieren(TalkerZustand& t, bool sendet) {
  t.sendet = sendet;
  t.inSichtMitSignal = 0;
  t.imZyklus = 0;
  std::size_t behalten = 0;
  for (const std::uint16_t i : t.eintraege) {
    Satellit& satellit = eintraege_[i];
    // Older than the last cycle of a talker of longer cycles: out of view until named again
    // (the cycle starts only move on).
    if (!t.einzeln && satellit.stempel < t.vorigerStart) {
      satellit.sichtbar = false;
      gelistet_[i] = false;
      continue;
    }
    t.eintraege[behalten++] = i;
    const bool genannt = satellit.stempel >= t.zyklusStart;
    // A talker of one sentence per cycle keeps a satellite for six of them; one of longer
    // cycles keeps the satellites of its last cycle until the current one is complete.
    const bool inSicht = t.einzeln ? t.gsvAnzahl - satellit.stempel < t.fenster
                                   : genannt || (!t.komplett && satellit.stempel >= t.vorigerStart);
    satellit.sichtbar = sendet && inSicht;
    t.inSichtMitSignal += inSicht && satellit.signal > 0 ? 1 : 0;
    t.imZyklus += genannt ? 1 : 0;
  }
  t.eintraege.resize(behalten);
}

void SatTabelle::gsa(SatTalker talker, const NmeaFields& felder) {
  constexpr int kErsteNummer = 3;
  constexpr int kLetzteNummer = 14;
  // The system number chooses the system for every talker (an LTE module's "$PQGSA" lists
  // BeiDou and QZSS each under the BeiDou talker); without one, a talker's GSA is its own system's.
  SatTalker system = talker;
  const bool systemBekannt = talkerVonSystem(gsaSystemNummer(felder), system) || talker != SatTalker::GN;

  int ersteNummer = 0;
  for (int feld = kErsteNummer; feld <= kLetzteNummer && ersteNummer == 0; ++feld) {
    ersteNummer = satellitNummer(felder[feld]);
  }
  // Which marks this sentence replaces: its system's; a combined receiver without system
  // numbers sends one GSA per system, told apart by the numbers of GLONASS, BeiDou and Galileo.
  const bool ohneFix = nmeaWholeNumber(felder[2]) <= 1;
  const char gelistet = ersteNummer == 0 ? 0 : gsaSystemDerNummer(ersteNummer);
  for (Satellit& satellit : eintraege_) {
    const bool ersetzt = systemBekannt     ? satellit.talker == system
                         : ersteNummer == 0 ? ohneFix
                                            : gsaSystem(systemBuchstabe(satellit)) == gelistet;
    if (ersetzt) satellit.genutzt = false;
  }
  for (int feld = kErsteNummer; feld <= kLetzteNummer; ++feld) {
    const int nummer = satellitNummer(felder[feld]);
    if (nummer == 0) continue;
    if (const Satellit* gefunden = gsaEintrag(system, systemBekannt, talker, nummer)) {
      eintraege_[static_cast<std::size_t>(gefunden - eintraege_.data())].genutzt = true;
    }
  }
  genutztZaehlen();
}

const Satellit* SatTabelle::gsaEintrag(SatTalker system, bool systemBekannt, SatTalker talker, int nummer) const {
  if (systemBekannt) {
    if (const Satellit* gefunden = finde(system, eigeneNummer(system, nummer))) return gefunden;
    // GPS numbers in a GPS receiver's GSA find the GPS entries of a combined GSV too.
    return talker != SatTalker::GN ? finde(SatTalker::GN, nummer) : nullptr;
  }
  if (const Satellit* gefunden = finde(SatTalker::GN, nummer)) return gefunden;
  const Nummernbereich* bereich = bereichVon(kKombinierteNummern, nummer);
  if (!bereich) return finde(SatTalker::GP, nummer);
  const int eigene = nummer - bereich->versatz;
  switch (bereich->system) {
    case 'R': return finde(SatTalker::GL, nummer);
    case 'E': return finde(SatTalker::GA, eigene);
    case 'C': return finde(SatTalker::GB, eigene);
    default: {
      const Satellit* gefunden = finde(SatTalker::GP, nummer);
      return gefunden ? gefunden : finde(SatTalker::QZ, eigene);
    }
  }
}

void SatTabelle::genutztZaehlen() {
  genutzt_ = static_cast<int>(std::count_if(eintraege_.begin(), eintraege_.end(),
                                            [](const Satellit& s) { return s.genutzt; }));
}

}  // namespace korvian

/*
 * Takes one NMEA sentence at a time off a receive buffer and folds it into a running GPS fix.
 * NMEA_Auswertung copies the sentence, checks it, and hands its fields to the handler for its
 * type. The handlers write raw values into the shared `zustand` and smoothed ones into `fix`.
 * nachJedemSatz then runs on what they left there: it advances the clock, times the wait for a fix
 * and, for position sentences, adds the distance travelled. Call portGeoeffnet when a port opens
 * and schleifeGestartet when the loop starts, since both set the starting values that the handlers
 * and the fix timing build on.
 */
#include "main/gps/nmea/nmea_evaluation.h"

#include "common/geo/distance.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/nmea/nmea_fields.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace korvian {

namespace {

constexpr double kKnotenInKmh = 1.852;
constexpr double kSekundenProTag = 86400.0;
constexpr double kStandardGeoid = 48.0;
constexpr QByteArrayView kKeinEmpfang("no receive");

// A substring that tolerates short input: a start beyond the end gives an empty view and the count
// is cut to what is left, so mitte("1234", 2, 5) is "34". The sliced() of Qt requires a range
// inside the text, which damaged sentences could not guarantee.
QByteArrayView mitte(QByteArrayView text, qsizetype from, qsizetype count) {
  if (from >= text.size()) {
    return {};
  }
  return text.sliced(from, std::min(count, text.size() - from));
}

bool zweiZiffern(QByteArrayView text) {
  return text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9';
}

// Degrees of a coordinate field, negative in the southern or western hemisphere.
double grad(QByteArrayView text, qsizetype gradStellen, bool negativ) {
  const double value = nmeaDegrees(text, gradStellen);
  return negativ ? -value : value;
}

// Whether `text` is `zeichen`, compared byte by byte: the evaluation compares short texts for
// every sentence, each too short for a call of memcmp to pay.
template <std::size_t N>
bool ist(QByteArrayView text, const char (&zeichen)[N]) {
  // N counts the literal's terminating zero, so "GGA" has N = 4 and matches texts of 3 bytes.
  if (text.size() != static_cast<qsizetype>(N - 1)) {
    return false;
  }
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (text.data()[i] != zeichen[i]) {
      return false;
    }
  }
  return true;
}

Satzart satzartVon(QByteArrayView satz) {
  // Skips the "$" and the two talker characters: "$GPGGA" and "$GNGGA" both give "GGA".
  const QByteArrayView typ = mitte(satz, 3, 3);
  if (ist(typ, "GGA")) return Satzart::GGA;
  if (ist(typ, "VTG")) return Satzart::VTG;
  if (ist(typ, "RMC")) return Satzart::RMC;
  if (ist(typ, "GSV")) return Satzart::GSV;
  if (ist(typ, "GSA")) return Satzart::GSA;
  if (ist(typ, "GNS")) return Satzart::GNS;
  return Satzart::Andere;
}

// The fix quality of a GNS mode field (one letter per system), as GGA numbers it: the best
// system's mode counts.
int gnsQualitaet(QByteArrayView modus) {
  // The order of the rows is the ranking, not the size of the number. For "AD" the search meets D
  // before A and returns 2; moving a row changes which system wins.
  static constexpr struct {
    char buchstabe;
    int qualitaet;
  } kRangfolge[] = {{'R', 4}, {'F', 5}, {'D', 2}, {'P', 2}, {'A', 1}, {'E', 6}, {'M', 7}, {'S', 8}};
  for (const auto& [buchstabe, qualitaet] : kRangfolge) {
    if (modus.contains(buchstabe)) return qualitaet;
  }
  // An empty field or one with none of these letters counts as no fix.
  return 0;
}

constexpr int kUhrzeitTextGroesse = 24;

// "h:mm:ss" with the hour as "%g" writes it; the minutes and seconds are at most two bytes.
QByteArrayView uhrzeitText(char (&text)[kUhrzeitTextGroesse], double stunde, QByteArrayView minuten,
                           QByteArrayView sekunden) {
  char* ende = text;
  // The shortcut has to give the same text as "%g". From 1e6 on "%g" changes to exponent form, and
  // negative zero prints as "-0", so both take the slow path.
  if (stunde == std::trunc(stunde) && std::fabs(stunde) < 1e6 && !(stunde == 0 && std::signbit(stunde))) {
    // A whole hour as "%g" writes it, without the cost of formatting a double.
    ende = std::to_chars(text, text + kUhrzeitTextGroesse, static_cast<int>(stunde)).ptr;
  } else {
    // Room is left for the minutes and seconds.
    constexpr int kStundeHoechstens = kUhrzeitTextGroesse - 6;
    // snprintf returns the length it would have needed, not what it wrote. The clamp keeps `ende`
    // inside the written text on truncation, and at the start on an error. The 6 characters held
    // back are two colons and twice two digits.
    ende += std::clamp(std::snprintf(text, kStundeHoechstens, "%g", stunde), 0, kStundeHoechstens - 1);
  }
  for (const QByteArrayView teil : {minuten, sekunden}) {
    *ende++ = ':';
    ende = std::copy(teil.begin(), teil.end(), ende);
  }
  return QByteArrayView(text, ende - text);
}

// Minutes part of a time span in days, as the time functions of the original read it.
int minutenteil(double tage) {
  // Rounding to whole seconds comes before the division, so that a span of 3 minutes stored
  // slightly too small does not fall to 2. Whole hours are dropped: 0.0625 days are 5400 s or 90
  // minutes, and the result is 30.
  const auto sekunden = std::llround(std::abs(tage - std::trunc(tage)) * kSekundenProTag);
  return static_cast<int>((sekunden / 60) % 60);
}

// "000.0" with "." as the decimal mark.
void zahlFormat000(QByteArray& ziel, double value) {
  ziel.append(Format(value, QStringLiteral("000.0")).toLatin1());
}

// `Richtung` is a Single: a course beyond its range is an overflow and leaves the last one.
void kursSetzen(float& richtung, double kurs) {
  // NaN fails this comparison too, so it also leaves the last course in place.
  if (std::fabs(kurs) <= std::numeric_limits<float>::max()) {
    richtung = static_cast<float>(kurs);
  }
}

// A speed as a whole number; 0 for a value out of range.
int geschwindigkeitAus(double kmh) {
  try {
    return CInt(kmh);
  } catch (const VbError&) {
    return 0;
  }
}

// The system number (as a GSA's: 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou) of a talker; 0 for one
// that names none.
int talkerSystemNummer(QByteArrayView talker) {
  if (ist(talker, "GP")) return 1;
  if (ist(talker, "GL")) return 2;
  if (ist(talker, "GA")) return 3;
  if (ist(talker, "GB") || ist(talker, "BD") || ist(talker, "PQ")) return 4;
  return 0;
}

}  // namespace

AuswertungsErgebnis NmeaAuswertung::NMEA_Auswertung(NmeaPuffer& puffer,
                                                  const GpsSchleifenZustand& schleife) {
  AuswertungsErgebnis ergebnis;
  const std::optional<SatzPosition> position = findeSatz(puffer.view(), schleife.standortDienst);
  // Without a complete find the function leaves before the flags below are cleared, so `zustand`
  // still describes the previous sentence.
  if (!position) {
    return ergebnis;
  }
  // The sentence is kept beyond the buffer's change: the result shows it until the next call.
  const QByteArrayView gefunden = puffer.view().sliced(position->start, position->laenge);
  satz_.assign(gefunden.data(), static_cast<std::size_t>(gefunden.size()));
  const QByteArrayView satz(satz_.data(), gefunden.size());
  ergebnis.satz = satz;
  puffer.consume(position->verbraucht);

  // These flags describe one sentence only. They are cleared before the early returns, so a
  // rejected sentence does not keep the flags of the one before it.
  zustand.GGAGesehen = false;
  zustand.GeschwindigkeitNeu = false;
  zustand.Positionssatz = false;

  ergebnis.pruefsummeStimmt = !einstellungen.pruefsummePruefen || schleife.logAuswertung ||
                             SystemAPI::nmeaChecksumMatches(satz);
  // Skipped lines and unknown talkers return before the checksum verdict is acted on: a wrong
  // checksum there raises no notice, and the caller has to look at `pruefsummeStimmt`.
  if (position->zuLang) {
    ergebnis.art = AuswertungsErgebnis::Art::ZuLang;
    return ergebnis;
  }
  if (!position->bekannt) {
    ergebnis.art = AuswertungsErgebnis::Art::Weitergabe;
    return ergebnis;
  }

  // Must stay ahead of the field handling, so that a damaged sentence changes neither the fix nor
  // the system list.
  if (!ergebnis.pruefsummeStimmt) {
    ergebnis.art = AuswertungsErgebnis::Art::PruefsummenFehler;
    pruefsummenFehler();
    return ergebnis;
  }
  ergebnis.art = AuswertungsErgebnis::Art::Ausgewertet;

  const NmeaFields felder(satz);
  ergebnis.satzart = satzartVon(satz);
  systemMerken(satz, ergebnis.satzart, felder);
  // gsv() counts this up. Once it has reached 6, the next evaluated sentence clears it before the
  // dispatch; if that is again a GSV, it ends at 1.
  if (zustand.AusfallZaehler > 5) {
    zustand.AusfallZaehler = 0;
  }
  switch (ergebnis.satzart) {
    case Satzart::GGA:
      gga(felder);
      break;
    case Satzart::VTG:
      vtg(felder);
      break;
    case Satzart::RMC:
      rmc(felder, ergebnis);
      break;
    case Satzart::GSV:
      gsv(satz, felder);
      break;
    case Satzart::GSA:
      gsa(satz, felder);
      break;
    case Satzart::GNS:
      gns(felder);
      break;
    case Satzart::Andere:
      break;
  }
  ergebnis.positionssatz = zustand.Positionssatz;
  nachJedemSatz(schleife, ergebnis);
  // Kept for zeitfeld(), which compares the next sentence's time with it to notice a clock that
  // stands still. setUhrzeitAnzeige() may replace it between calls.
  uhrzeitAnzeige_ = zustand.FixZeitText;
  return ergebnis;
}

// Forgets what was learned from the previous receiver. Clearing the VTG and GGA marks lets RMC
// supply the speed and GNS the position again until the new receiver proves it sends the better
// sentence. Speed and altitude go to 0 because vtg() and positionMitHoehe() read 0 as "no value
// yet" and then take the first reading unsmoothed. The last coordinates and course stay.
void NmeaAuswertung::portGeoeffnet() {
  systemZuletzt_.fill(std::nullopt);
  systeme = {};
  ggaEmpfangen_ = false;
  hoeheEmpfangen_ = false;
  zustand.ZeitGleichZaehler = 0;
  zustand.AusfallZaehler = 0;
  // -1 means that a fix is being waited for; nachJedemSatz() replaces it with the time the wait
  // took.
  zustand.ZeitBisFix = -1;
  zustand.GSVEmpfangen = false;
  zustand.VTGEmpfangen = false;
  zustand.VTGGeschwindigkeit = 0;
  zustand.HoeheRoh = 0;
  fix.Geschwindigkeit = 0;
  fix.Hoehe = 0;
}

// Times are fractions of a day, so noon is 0.5. Live, the wait starts at the current clock time;
// in playback the start stays open until zeitfeld() reads a valid time from the log.
void NmeaAuswertung::schleifeGestartet(bool wiedergabe) {
  zustand.FixStartZeitOffen = wiedergabe;
  if (!wiedergabe) {
    zustand.FixStartZeit = zeit_.UhrzeitJetzt().msecsSinceStartOfDay() / 1000.0 / kSekundenProTag;
  }
}

QByteArray NmeaAuswertung::gebautesVTG() const {
  QByteArray body("$GPVTG,");
  body.reserve(64);
  zahlFormat000(body, fix.Richtung);
  body.append(",T,");
  // The true and the magnetic course field get the same value; no declination is applied.
  zahlFormat000(body, fix.Richtung);
  body.append(",M,");
  zahlFormat000(body, vtgKnoten_);
  body.append(",N,");
  zahlFormat000(body, zustand.RohGeschwindigkeit);
  body.append(",K,D");
  // Cuts off the two characters of the line end.
  return SystemAPI::nmeaSentence(body).chopped(2);
}

void NmeaAuswertung::systemMerken(QByteArrayView satz, Satzart satzart, const NmeaFields& felder) {
  // A GSA's system number names its system whatever the talker.
  const int gsaSystem = satzart == Satzart::GSA ? gsaSystemNummer(felder) : 0;
  // Talkers that stand for several systems, such as "GN", give 0. For them a system is marked only
  // through the number in a GSA.
  const int system = gsaSystem != 0 ? gsaSystem : talkerSystemNummer(satz.sliced(1, 2));
  const qint64 jetzt = zeit_.tickMs();
  if (system >= 1 && system <= static_cast<int>(systemZuletzt_.size())) systemZuletzt_[system - 1] = jetzt;
  // A system that fell silent (another receiver, or it lost its satellites) is no longer named.
  const auto frisch = [&](int nummer) {
    const std::optional<qint64>& zuletzt = systemZuletzt_[nummer - 1];
    return zuletzt.has_value() && jetzt - *zuletzt <= kSystemFrischMs;
  };
  // Recomputed for each evaluated sentence, even one that names no system. An age of exactly
  // kSystemFrischMs still counts as fresh. While nothing is evaluated, the flags keep their last
  // state.
  systeme.SystemGPS = frisch(1);
  systeme.SystemGLONASS = frisch(2);
  systeme.SystemGalileo = frisch(3);
  systeme.SystemBeiDou = frisch(4);
}

// Turns the UTC time field into local time and watches for a clock that stopped. It sets the
// displayed text, the repeat counter and the time in days that playback runs on.
void NmeaAuswertung::zeitfeld(QByteArrayView feld) {
  GpsAuswertungsZustand& z = zustand;
  if (!feld.isEmpty()) {
    const int zoneMinuten = static_cast<int>(std::lround(einstellungen.zeitzoneStunden * 60));
    // The zone is split by integer division, which truncates toward zero, so hours and minutes
    // carry the same sign: -3.5 hours are -210 minutes, giving -3 and -30. For 01:10 the hour
    // becomes -2 and the minutes -20; the borrow below makes that -3 and 40, and the day wrap
    // gives 21:40.
    double stunde = nmeaNumber(mitte(feld, 0, 2)) + zoneMinuten / 60;
    QByteArrayView minutenText = mitte(feld, 2, 2);
    const QByteArrayView sekundenText = mitte(feld, 4, 2);
    char minutenPuffer[3] = {};
    if (zoneMinuten % 60 != 0) {
      // Zones with a fraction of an hour move the minutes.
      int minuten = static_cast<int>(nmeaNumber(minutenText)) + zoneMinuten % 60;
      stunde += minuten >= 60 ? 1 : (minuten < 0 ? -1 : 0);
      minuten = (minuten + 60) % 60;
      minutenPuffer[0] = static_cast<char>('0' + minuten / 10);
      minutenPuffer[1] = static_cast<char>('0' + minuten % 10);
      minutenText = QByteArrayView(minutenPuffer, 2);
    }
    if (stunde > 23) {
      stunde -= 24;
    } else if (stunde < 0) {
      stunde += 24;
    }
    char text[kUhrzeitTextGroesse];
    const QByteArrayView neu = uhrzeitText(text, stunde, minutenText, sekundenText);
    // Several sentences of the same second count as repeats, so the counter is normal at 1 or 2. A
    // changed time sets it back to 0.
    z.ZeitGleichZaehler = neu == uhrzeitAnzeige_.view() ? z.ZeitGleichZaehler + 1 : 0;
    z.FixZeitText.assign(neu);
    // A text that is no time of day ("75:15:30" from hour digits "99") leaves the time.
    fixZeitGueltig_ = zweiZiffern(minutenText) && zweiZiffern(sekundenText) &&
                      stunde == std::trunc(stunde) && stunde >= 0 && stunde < 24 &&
                      nmeaNumber(minutenText) < 60 &&
                      nmeaNumber(sekundenText) < 60;
    if (fixZeitGueltig_) {
      // A fraction of a day: 06:00:00 gives 0.25.
      fixZeitTage_ =
          (stunde * 3600 + nmeaNumber(minutenText) * 60 + nmeaNumber(sekundenText)) / kSekundenProTag;
    }
  } else {
    // An empty field counts as a repeat and leaves the text and the last valid time as they are.
    ++z.ZeitGleichZaehler;
  }
  if (z.FixStartZeitOffen && fixZeitGueltig_) {
    z.FixStartZeit = fixZeitTage_;
    z.FixStartZeitOffen = false;
  }
  // Reached by the third repeat in a row. Marking the time invalid also keeps playback from taking
  // the stale time into the fix.
  if (z.ZeitGleichZaehler == 3) {
    z.FixZeitText.assign(kKeinEmpfang);
    fixZeitGueltig_ = false;
  }
}

void NmeaAuswertung::gga(const NmeaFields& felder) {
  ggaEmpfangen_ = true;
  positionMitHoehe({felder[1], felder[2], felder[3], felder[4], felder[5], nmeaWholeNumber(felder[6]), felder[7],
                    felder[8], felder[9], felder[10], felder[11], felder[12], felder[13], felder[14]});
}

// GNS carries what GGA does, with the fix quality as one mode letter per system and without
// unit fields; a receiver that sends GGA as well is taken by its GGA alone.
void NmeaAuswertung::gns(const NmeaFields& felder) {
  // Leaves `Positionssatz` false, so nachJedemSatz() adds no distance for this sentence.
  if (ggaEmpfangen_) {
    return;
  }
  // HoehenFix is filled by position, so the two "M" must stand exactly where GGA has its unit
  // fields; the later GNS fields have lower numbers for that reason.
  positionMitHoehe({felder[1], felder[2], felder[3], felder[4], felder[5], gnsQualitaet(felder[6]), felder[7],
                    felder[8], felder[9], "M", felder[10], "M", felder[11], felder[12]});
}

void NmeaAuswertung::positionMitHoehe(const HoehenFix& f) {
  GpsAuswertungsZustand& z = zustand;
  z.GGAGesehen = true;
  z.Positionssatz = true;
  zeitfeld(f.zeit);
  z.aktuell.BreiteText.assign(f.breite);
  z.aktuell.NordSued.assign(mitte(f.nordSued, 0, 1));
  z.aktuell.LaengeText.assign(f.laenge);
  z.aktuell.OstWest.assign(mitte(f.ostWest, 0, 1));
  z.FixQualitaet = f.qualitaet;
  z.SatsGenutzt.assign(f.satelliten.isEmpty() ? QByteArrayView("0") : mitte(f.satelliten, 0, 2));
  z.HDOP = nmeaNumber(f.hdop);
  // An altitude needs at least 4 satellites. With fewer, `HoeheRoh` keeps its last value.
  const bool genugSatelliten = nmeaNumber(z.SatsGenutzt.view()) > 3;
  if (genugSatelliten) {
    z.HoeheRoh = nmeaNumber(f.hoehe);
    hoeheEmpfangen_ = true;
  }
  z.HoeheEinheit.assign(f.hoeheEinheit);
  z.GeoidAbstand = nmeaNumber(f.geoid);
  z.GeoidEinheit.assign(f.geoidEinheit);
  // A configured separation overrides the received one. Without it, a received 0 is replaced by
  // the standard value.
  if (z.GeoidAbstand == 0 || einstellungen.geoIdVorgabe != 0) {
    z.GeoidAbstand = einstellungen.geoIdVorgabe != 0 ? einstellungen.geoIdVorgabe : kStandardGeoid;
  }
  // Tied to a newly read altitude: the kept value already has the separation taken off, and
  // subtracting again would lower it with each sentence.
  if (genugSatelliten && einstellungen.geoidAbziehen) {
    z.HoeheRoh -= z.GeoidAbstand;
  }
  // Altitude smoothing: the worse the HDOP, the more the old value weighs. An altitude out of
  // range leaves the last one.
  try {
    if (fix.Hoehe == 0) {
      fix.Hoehe = CInt(z.HoeheRoh);
    } else if (const double w = Int(z.HDOP + 1); w + 2 != 0) {
      fix.Hoehe = CInt((w * fix.Hoehe + 2 * z.HoeheRoh) / (w + 2));
    }
  } catch (const VbError&) {
  }
  const QByteArrayView alter = f.dgpsAlter;
  z.DGPSAlter.assign(alter.isEmpty() || nmeaNumber(alter) == 0 ? QByteArrayView("1") : alter);
  const QByteArrayView station = f.dgpsStation;
  z.DGPSStation.assign(station.isEmpty() || nmeaNumber(station) == 0 ? QByteArrayView() : station);
}

void NmeaAuswertung::vtg(const NmeaFields& felder) {
  GpsAuswertungsZustand& z = zustand;
  z.GeschwindigkeitNeu = true;
  z.VTGEmpfangen = true;
  const double einheit = einstellungen.meilen ? kKmInMeilen : 1.0;
  const double kurs = nmeaNumber(felder[1]);
  const double knoten = felder.has(5) ? nmeaNumber(felder[5]) * kKnotenInKmh * einheit : 0.0;
  double kmh = nmeaNumber(felder[7]) * einheit;
  // Below 1 counts as standing still. The 0 stored here also lets the next RMC supply the speed.
  if (kmh < 1) {
    kmh = 0;
  }
  z.VTGGeschwindigkeit = kmh;
  // From standstill the first reading is taken directly, so the average below does not lag: 0 to
  // 40 shows 40 at once, whereas 40 to 60 gives (40 + 180) / 4 = 55.
  if (fix.Geschwindigkeit == 0) {
    fix.Geschwindigkeit = geschwindigkeitAus(kmh);
  }
  // The km/h field wins unless the knots field shows more than 1 unit more.
  z.RohGeschwindigkeit = kmh >= knoten - 1 ? kmh : knoten;
  fix.Geschwindigkeit = geschwindigkeitAus((fix.Geschwindigkeit + 3 * z.RohGeschwindigkeit) / 4);
  // At 2 or less the last course stays, as a course derived from hardly any movement is mostly
  // noise.
  if (kmh > 2) {
    kursSetzen(fix.Richtung, kurs);
  }
}

void NmeaAuswertung::rmc(const NmeaFields& felder, AuswertungsErgebnis& ergebnis) {
  GpsAuswertungsZustand& z = zustand;
  z.Positionssatz = true;
  zeitfeld(felder[1]);
  // Shares the field with GGA and GNS but knows only valid or not, so it replaces a finer quality
  // such as 2 with 1.
  z.FixQualitaet = ist(mitte(felder[2], 0, 1), "A") ? 1 : 0;
  z.aktuell.BreiteText.assign(felder[3]);
  z.aktuell.NordSued.assign(felder[4]);
  z.aktuell.LaengeText.assign(felder[5]);
  z.aktuell.OstWest.assign(felder[6]);
  const double knoten = nmeaNumber(felder[7]);
  // RMC sets the speed only while VTG gives none. It is not averaged: 10 knots are 18.52 km/h and
  // show as 19.
  if (z.VTGGeschwindigkeit == 0) {
    const double kmh = knoten * kKnotenInKmh;
    int geschwindigkeit = kmh < 1 ? 0 : geschwindigkeitAus(kmh);
    if (einstellungen.meilen) {
      geschwindigkeit = geschwindigkeitAus(geschwindigkeit * kKmInMeilen);
    }
    fix.Geschwindigkeit = geschwindigkeit;
    // Stays in km/h even when miles are set, because gebautesVTG() writes it into the km/h field.
    z.RohGeschwindigkeit = kmh;
    z.GeschwindigkeitNeu = true;
  }
  if (fix.kursGueltig()) {
    kursSetzen(fix.Richtung, nmeaNumber(felder[8]));
  }
  // The first VTG from the receiver ends the building until the port is opened again.
  if (!z.VTGEmpfangen) {
    vtgKnoten_ = knoten;
    ergebnis.vtgGebaut = true;
  }
}

void NmeaAuswertung::gsv(QByteArrayView satz, const NmeaFields& felder) {
  GpsAuswertungsZustand& z = zustand;
  z.GSVEmpfangen = true;
  ++z.AusfallZaehler;
  // A talker the table does not know leaves the table alone, but the sentence has already counted
  // as a received GSV above.
  if (SatTalker talker; satTalkerVon(satz, talker)) {
    satelliten.gsv(talker, felder);
  }
  z.SatsSichtbar = satelliten.imBlick();
}

void NmeaAuswertung::gsa(QByteArrayView satz, const NmeaFields& felder) {
  if (SatTalker talker; satTalkerVon(satz, talker)) {
    satelliten.gsa(talker, felder);
  }
}

void NmeaAuswertung::nachJedemSatz(const GpsSchleifenZustand& schleife,
                                   AuswertungsErgebnis& ergebnis) {
  GpsAuswertungsZustand& z = zustand;
  // Once a GSV has come, the satellites with signal are shown; until then the count used for the
  // fix has to serve.
  if (z.GSVEmpfangen) {
    z.SatsAnzeige = satelliten.mitSignal();
  } else {
    // The field's two characters of a damaged sentence can read as a negative count.
    z.SatsAnzeige = std::max(0, static_cast<int>(nmeaNumber(z.SatsGenutzt.view())));
  }
  // The evaluation of a log stops here: clock, fix timing, coordinates in `fix` and distances are
  // left untouched.
  if (schleife.gpsAktiv && schleife.logAuswertung) {
    return;
  }

  if (schleife.wiedergabe) {
    if (fixZeitGueltig_) {
      fix.Zeit = fixZeitTage_;
    }
  } else {
    const double jetzt =
        zeit_.UhrzeitJetzt().msecsSinceStartOfDay() / 1000.0 / kSekundenProTag;
    // Compares with the previous sentence's time, so it must run before `fix.Zeit` is overwritten.
    // A wait begun at 23:59 (0.99931) becomes -0.00069, and at 00:01 (0.00069) the difference is
    // the correct 2 minutes.
    if (jetzt < fix.Zeit) {
      z.FixStartZeit -= 1;  // midnight passed
    }
    if (einstellungen.resetTaeglich) {
      tagesReset();
    }
    fix.Zeit = jetzt;
  }

  if (schleife.gpsAktiv && !z.FixStartZeitOffen) {
    if (z.FixQualitaet == 1 || z.FixQualitaet == 2) {
      // The time is taken once per wait. Losing the fix restarts the wait in the branch below, and
      // the next fix is reported as a first one again.
      if (z.ZeitBisFix == -1) {
        z.ZeitBisFix = fix.Zeit - z.FixStartZeit;
        ergebnis.ersterFix = true;
      }
    } else if (z.ZeitBisFix >= 0) {
      z.FixStartZeit = fix.Zeit;
      z.ZeitBisFix = -1;
    }
  }
  if (z.FixQualitaet == 0 && !z.FixStartZeitOffen) {
    const int minuten = minutenteil(fix.Zeit - z.FixStartZeit);
    if ((minuten > 2 && z.SatsAnzeige == 0) || (minuten > 4 && z.SatsAnzeige > 0)) {
      // Far beyond the 3 that zeitfeld() tests for, so further repeats do not trigger it; a
      // changed time brings the counter back to 0.
      z.ZeitGleichZaehler = 1000;
    }
  }

  // Comes last because the distance depends on the speed, quality and satellite count set before.
  if (z.Positionssatz) {
    position(schleife, ergebnis);
  }
}

void NmeaAuswertung::tagesReset() {
  const QDate heute = zeit_.ZeitJetzt().date();
  // The date is remembered so that the locale text is built once a day and not for each sentence.
  if (heute == resetGeprueftAm_) {
    return;
  }
  resetGeprueftAm_ = heute;
  const QString tag = QLocale::system().toString(heute, QLocale::ShortFormat);
  // The stored day comes from the settings, so a restart on the same day does not clear the
  // distance again.
  if (tag == einstellungen.letzterResetTag) {
    return;
  }
  fix.Tageskm = 0;
  einstellungen.letzterResetTag = tag;
  if (hinweis) {
    hinweis(einstellungen.textTagesReset, 2, true, 120);
  }
}

void NmeaAuswertung::position(const GpsSchleifenZustand& schleife, AuswertungsErgebnis& ergebnis) {
  GpsAuswertungsZustand& z = zustand;
  const Koordinatentexte& neu = z.aktuell;
  const Koordinatentexte& alt = z.vorige;
  const double breite = grad(neu.BreiteText.view(), 2, ist(neu.NordSued.view(), "S"));
  const double laenge = grad(neu.LaengeText.view(), 3, ist(neu.OstWest.view(), "W"));
  // Without a fix the last known coordinates stay in `fix`.
  if (z.FixQualitaet > 0) {
    fix.Breite = breite;
    fix.Laenge = laenge;
  }
  // A step needs a fix, a previous position and a speed above 0; the drift of a standing receiver
  // would otherwise add up as distance.
  if (z.PositionDa && fix.Geschwindigkeit > 0 && z.FixQualitaet > 0 && !alt.BreiteText.isEmpty() &&
      !alt.LaengeText.isEmpty()) {
    double strecke = SystemAPI::Entfernung(grad(alt.BreiteText.view(), 2, ist(alt.NordSued.view(), "S")),
                                           grad(alt.LaengeText.view(), 3, ist(alt.OstWest.view(), "W")),
                                           breite, laenge);
    // Jumps are no distance.
    if (strecke > 5 || (strecke > 0.5 && nmeaNumber(z.SatsGenutzt.view()) < 4)) {
      strecke = 0;
    }
    if (einstellungen.meilen) {
      strecke *= kKmInMeilen;
    }
    if (strecke > 0 && einstellungen.tachoAnpassung > 0) {
      // The adjustment is in 1/100000 of the distance: 1000 makes 1 km into 1.01 km.
      strecke += strecke * einstellungen.tachoAnpassung / 100000;
    }
    // Playback repeats a trip that was already driven, so only the daily distance grows.
    if (!schleife.wiedergabe) {
      fix.Gesamtkm += strecke;
    }
    fix.Tageskm += strecke;
    ergebnis.strecke = strecke;
  }
  // Done even when the step was dropped, so a jump costs one step and the next is measured from
  // the new place. A GGA and an RMC with the same coordinates then add nothing twice.
  z.vorige = z.aktuell;
  z.PositionDa = true;
}

void NmeaAuswertung::pruefsummenFehler() {
  if (hinweis) {
    hinweis(zeit_.UhrzeitJetzt().toString(QStringLiteral("HH:mm:ss")) +
                einstellungen.textPruefsummenFehler,
            3, true, 120);
  }
}

}  // namespace korvian

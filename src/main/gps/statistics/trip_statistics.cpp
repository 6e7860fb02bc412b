/*
 * Keeps the running trip statistics of a day in the slots and hands closed days to their month
 * files. Each position passes through StatistikSchreiben, which retries waiting records, closes
 * the old day if the date changed, starts a counting run if none is active, and then updates
 * distance, stops, records and altitude. The slots carry the day across runs, while the members
 * hold the state of the current run.
 */
#include "main/gps/statistics/trip_statistics.h"

#include "common/vb/vb_dates.h"

#include <QTime>

#include <cmath>

namespace korvian {

namespace {

using namespace StatistikSlot;
using Statistikwert::tage;
using Statistikwert::zahl;

QTime alsUhrzeit(double tageWert) {
  const double bruchteil = tageWert - std::floor(tageWert);
  // Rounding can reach a full 86400 s; the remainder turns that into 00:00:00 instead of an
  // invalid time.
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::llround(bruchteil * 86400.0) * 1000 % 86400000));
}

}  // namespace

void Tagesstatistik::StatistikSchreiben(float strecke, float tempo, std::optional<float> hoehe) {
  const QDateTime jetztZeit = zeit_.ZeitJetzt();
  const double jetzt = toDateSerial(jetztZeit);
  ausstehendeTageSchreiben();

  // Forgets the last movement, so the pause between two runs is not counted as standstill.
  if (StatStartZeit == 0) {
    StatStillstand = false;
    StatLetzteFahrt = 0;
  }
  // Day change: the whole date counts, not only the day of the month.
  if (const auto letzte = Statistikwert::zeitpunkt(werte_.wert(LetzteAktualisierung));
      letzte && letzte->date() != jetztZeit.date()) {
    tagAbschliessen(*letzte, jetzt);
  }
  // A day closed just above has already set the start time. Starting a run here as well would take
  // over the closed day's distance as today's.
  if (StatStartZeit == 0) {
    zaehllaufBeginnen(jetztZeit);
  }

  werte_.setzen(StreckeSeitReset, static_cast<float>(zahl(werte_.wert(StreckeSeitReset)) + strecke));

  if (tempo > 0) {
    // Standstill is added in one piece at the first moving position, measured from the last moving
    // one; 0 means no movement yet in this run.
    if (StatLetzteFahrt != 0 && StatStillstand) {
      werte_.setzen(StillstandHeute,
                    alsUhrzeit(tage(werte_.wert(StillstandHeute)) + (jetzt - StatLetzteFahrt)));
      StatStillstand = false;
    }
    StatLetzteFahrt = jetzt;
    StatKmOhneHalt += strecke;
    if (StatKmOhneHalt > zahl(werte_.wert(LaengsteStreckeOhneHalt))) {
      werte_.setzen(LaengsteStreckeOhneHalt, StatKmOhneHalt);
      werte_.setzen(LaengsteStreckeOhneHaltAm, jetztZeit);
    }
    StatZeitOhneHalt = static_cast<float>(jetzt - StatLetzterHalt);
    if (StatZeitOhneHalt > tage(werte_.wert(LaengsteFahrzeitOhneHalt))) {
      werte_.setzen(LaengsteFahrzeitOhneHalt, StatZeitOhneHalt);
      werte_.setzen(LaengsteFahrzeitOhneHaltAm, jetztZeit);
    }
  } else {
    StatStillstand = true;
    StatKmOhneHalt = 0;
    StatLetzterHalt = jetzt;
  }

  StatTagesKm += strecke;
  if (StatTagesKm > zahl(werte_.wert(LaengsteTagesstrecke))) {
    werte_.setzen(LaengsteTagesstrecke, StatTagesKm);
    werte_.setzen(LaengsteTagesstreckeAm, jetztZeit);
  }
  // Time elapsed since the run began, stops included, plus the earlier runs of the day.
  werte_.setzen(FahrzeitHeute, StatFahrzeitVorher + jetzt - StatStartZeit);
  if (tempo > zahl(werte_.wert(Hoechstgeschwindigkeit))) {
    werte_.setzen(Hoechstgeschwindigkeit, tempo);
    werte_.setzen(HoechstgeschwindigkeitAm, jetztZeit);
  }
  if (hoehe) hoeheZaehlen(*hoehe);
  werte_.setzen(LetzteAktualisierung, jetztZeit);
  werte_.setzen(StreckeHeute, StatTagesKm);
  werte_.setzen(HoeheMittelHeute, StatHoeheMittel);
  werte_.setzen(HoeheAnzahlHeute, StatHoeheAnzahl);
}

void Tagesstatistik::hoeheZaehlen(float hoehe) {
  if (hoehe > zahl(werte_.wert(HoechsteHoehe))) {
    werte_.setzen(HoechsteHoehe, hoehe);
  }
  // Running mean weighted by the old count, so it must come before the increment: 100 m from 4
  // samples and a new 200 m give 600 / 5 = 120.
  StatHoeheMittel = static_cast<float>((static_cast<double>(StatHoeheMittel) * StatHoeheAnzahl + hoehe) /
                                       (StatHoeheAnzahl + 1.0));
  ++StatHoeheAnzahl;
  // An empty slot reads as 0, so it is tested separately; otherwise no positive altitude could
  // become the lowest.
  if (Statistikwert::leer(werte_.wert(NiedrigsteHoehe)) || hoehe < zahl(werte_.wert(NiedrigsteHoehe))) {
    werte_.setzen(NiedrigsteHoehe, hoehe);
  }
}

void Tagesstatistik::tagAbschliessen(const QDateTime& tag, double jetzt) {
  // The day values start again even when the record must wait to be written.
  ausstehend_.push_back({tag.date(), tage(werte_.wert(FahrzeitHeute)),
                         tage(werte_.wert(StillstandHeute)), zahl(werte_.wert(StreckeHeute)),
                         zahl(werte_.wert(HoeheMittelHeute)),
                         static_cast<qint32>(zahl(werte_.wert(HoeheAnzahlHeute)))});
  ausstehendeTageSchreiben();
  StatTagesKm = 0;
  StatFahrzeitVorher = 0;
  // Reset here because later updates only add to this slot, whereas distance and driving time are
  // overwritten.
  werte_.setzen(StillstandHeute, QTime(0, 0));
  StatStartZeit = jetzt;
  StatLetzterHalt = jetzt;
  StatHoeheAnzahl = 0;
  StatHoeheMittel = 0;
}

// Continues the day from the slots, so values stored before a restart are carried on.
void Tagesstatistik::zaehllaufBeginnen(const QDateTime& jetztZeit) {
  const double jetzt = toDateSerial(jetztZeit);
  StatStartZeit = jetzt;
  StatLetzterHalt = jetzt;
  werte_.setzen(LetzteAktualisierung, jetztZeit);
  StatTagesKm = zahl(werte_.wert(StreckeHeute));
  StatFahrzeitVorher = tage(werte_.wert(FahrzeitHeute));
  StatHoeheMittel = static_cast<float>(zahl(werte_.wert(HoeheMittelHeute)));
  StatHoeheAnzahl = static_cast<qint32>(zahl(werte_.wert(HoeheAnzahlHeute)));
  if (Statistikwert::leer(werte_.wert(StillstandHeute))) {
    werte_.setzen(StillstandHeute, QTime(0, 0));
  }
  StatStillstand = false;
  StatLetzteFahrt = 0;
}

void Tagesstatistik::ausstehendeTageSchreiben() {
  // Stops at the first failure and removes a record only once it is written, which keeps the order
  // and loses no day.
  while (!ausstehend_.empty() && statistikTagAnhaengen(programmPfad_, ausstehend_.front())) {
    ausstehend_.pop_front();
  }
}

}  // namespace korvian

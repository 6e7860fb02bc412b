/*
 * Times accelerations from a sliding table of speed samples. Each call appends one sample,
 * searches the whole table anew for the columns where runs start and end, and reports a run when
 * its end column is the third from last. A run between preset speeds is handled first, then the
 * fixed list of automatic runs, whose best times go to the record store. Only the table and the
 * records last between calls, and samples have to come in order of time.
 */
#include "main/gps/statistics/acceleration_timing.h"

#include "common/run/clock.h"
#include "common/vb/vb_format.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/gps/statistics/statistics_values.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace korvian {
namespace {

// With this value both `i > marker` and `marker < n` fail for a marker that was not found, so the
// conditions below need no separate test. The table must therefore not grow beyond 200 columns.
constexpr int kKeine = 200;  // no such column; never below a column number

// Column markers, 1-based as the columns of the sample table.
struct Marken {
  // The last column at standstill, so stopping again starts a new run.
  int Z = kKeine;
  // Start columns for runs from a steady speed; a later match replaces an earlier one.
  int K50 = kKeine, K80 = kKeine, K100 = kKeine;
  // End columns; here the first match stays.
  int E30 = kKeine, E50 = kKeine, E100 = kKeine, E120 = kKeine, E130 = kKeine, E150 = kKeine,
      E200 = kKeine;
  // Start and end column of the run between the preset speeds.
  int PS = kKeine, PE = kKeine;
};

// One automatic run: from a start marker to an end marker within a time window of multiples of
// the vehicle's time factor.
struct Lauf {
  // Pointers to members of Marken, so one loop can serve all runs whatever markers they use.
  int Marken::*start;
  int Marken::*ende;
  int von, bis;                // km/h
  double fensterAb, fensterBis;  // times the factor; the window's top is inclusive from standstill
  double korrekturBasis;       // result T(bis) - 0.1 x (basis - f); 0: no correction
  int rekordSlot;              // 0: no record; the date goes to the next slot
};

constexpr std::array<Lauf, 10> kLaeufe{{
    {&Marken::K50, &Marken::E100, 50, 100, 1, 7, 0, 45},
    {&Marken::K80, &Marken::E120, 80, 120, 3, 10, 0, 47},
    {&Marken::K100, &Marken::E130, 100, 130, 2, 8, 0, 49},
    {&Marken::K100, &Marken::E150, 100, 150, 3, 12, 0, 0},
    {&Marken::Z, &Marken::E30, 0, 30, 0.5, 2, 6, 0},
    {&Marken::Z, &Marken::E50, 0, 50, 1, 5, 5, 41},
    {&Marken::Z, &Marken::E100, 0, 100, 2, 10, 0, 43},
    {&Marken::Z, &Marken::E130, 0, 130, 4, 16, 0, 0},
    {&Marken::Z, &Marken::E150, 0, 150, 6, 25, 0, 0},
    {&Marken::Z, &Marken::E200, 0, 200, 8, 45, 0, 0},
}};

bool ausStillstand(const Lauf& lauf) { return lauf.von == 0; }

bool steadyNear(double v, double naechste, double mitte) {
  // Steady means that both speeds fall in the same step of 2 km/h: 50.1 and 51.9 do, 49.9 and 50.1
  // do not, although they are closer.
  return v > mitte - 3 && v < mitte + 3 && std::floor(v / 2) == std::floor(naechste / 2);
}

void setzeEinmal(int& marke, bool bedingung, int spalte) {
  if (marke == kKeine && bedingung) marke = spalte;
}

// Only the label is converted; samples, markers and targets stay in km/h.
QString tempoText(int kmh, bool meilen) {
  return QString::number(meilen ? static_cast<int>(std::lround(kmh * kKmInMeilen)) : kmh);
}

}  // namespace

void Beschleunigungsmessung::Beschleunigung(std::optional<double> tempo, double zeit, bool stabil,
                                             const MessEinstellungen& einstellungen,
                                             const QDateTime& jetzt, MessErgebnis& ergebnis) {
  // `zeit` counts in days, and the table holds seconds.
  const double t = zeit * 86400.0;
  if (!tempo || !std::isfinite(*tempo)) return;
  // A second sample within the same millisecond is dropped. It would add a column without any time
  // passing, and the divisions and end conditions below count on real steps.
  if (!proben_.empty() && std::llround(proben_.back().sekunde * 1000) == std::llround(t * 1000)) return;
  // Speeds below 0.5 become exactly 0, which lets the search for standstill compare with 0.
  const double v0 = *tempo < 0.5 ? 0.0 : *tempo;
  if (static_cast<int>(proben_.size()) == kProben) proben_.erase(proben_.begin());
  proben_.push_back({v0, t});
  // The sample is already stored, so the table is filled when a measurement is switched on later.
  if (!einstellungen.automatisch && !einstellungen.nachVorgabe) return;

  const int n = anzahl();
  const auto v = [this](int spalte) { return proben_[static_cast<std::size_t>(spalte - 1)].tempo; };
  const auto zeitVon = [this](int spalte) {
    return proben_[static_cast<std::size_t>(spalte - 1)].sekunde;
  };
  // The two accessors above do not check their column, so a marker has to pass this test before it
  // is used as one.
  const auto gueltig = [n](int spalte) { return spalte >= 1 && spalte <= n; };

  Marken m;
  for (int i = 1; i <= n; ++i) {
    if (v(i) == 0) m.Z = i;
  }
  const double a = einstellungen.vorgabeStart;
  const double b = einstellungen.vorgabeEnde;
  // Ends one before the last column because each step also reads the next sample.
  for (int i = 1; i <= n - 1; ++i) {
    const double vi = v(i);
    const double vn = v(i + 1);
    if (steadyNear(vi, vn, 50)) m.K50 = i + 1;
    if (steadyNear(vi, vn, 80)) m.K80 = i + 1;
    if (steadyNear(vi, vn, 100)) m.K100 = i + 1;
    setzeEinmal(m.E30, i > m.Z && vi > 10 && vn >= 25 && vn <= 40, i + 1);
    setzeEinmal(m.E50, i > m.Z && vi >= 45 && vn <= 60, i + 1);
    setzeEinmal(m.E100, (i > m.K50 || i > m.Z) && vi >= 95 && vn <= 110, i + 1);
    setzeEinmal(m.E120, i > m.K80 && vi > 115 && vn < 128, i + 1);
    setzeEinmal(m.E130, (i > m.K100 || i > m.Z) && vi > 120 && vn < 140, i + 1);
    setzeEinmal(m.E150, i > m.Z && vi > 140 && vn < 160, i + 1);
    setzeEinmal(m.E200, i > m.Z && vi > 190 && vn < 210, i + 1);
    // Passing the preset start speed upwards begins a new run and drops the old end. After that,
    // PE follows the last column not above the end speed: with 0 to 100 and samples 0, 40, 80,
    // 110, PS is 1 and PE is 3.
    if (vi <= a && a < vn) {
      m.PS = i;
      m.PE = kKeine;
    } else if (i > m.PS && vi <= b) {
      m.PE = i;
    }
  }

  const QLocale locale;
  const auto melden = [&](const QString& von, const QString& bis, double sekunden) {
    ergebnis.setzen(texte_.beschleunigung(von, bis, Format(sekunden, QStringLiteral("0.0"), locale)),
                    clock_.tickMs());
  };

  if (einstellungen.nachVorgabe && m.PE < n && gueltig(m.PS)) {
    const double dt = zeitVon(m.PE) - zeitVon(m.PS);
    // True for one sample only, as the end column moves away from the newest with the next one.
    // This keeps a run from being reported twice.
    if (m.PE == n - 2 && dt > 0 && dt <= einstellungen.vorgabeZeit) {
      melden(QString::number(a), QString::number(b), dt);
    }
  }

  if (!einstellungen.automatisch) return;
  // Without any start marker before the newest column no automatic run can be complete.
  if (m.Z >= n && m.K50 >= n && m.K80 >= n && m.K100 >= n) return;

  // The interpolated time from standstill at column z to speed `ziel` around column e.
  const auto zeitBis = [&](int z, int e, double ziel) {
    double start = zeitVon(z);
    const double u = v(z + 1);
    const double anstieg = v(z + 2) - u;
    if (anstieg > 0) {
      const double x = u * (zeitVon(z + 1) - zeitVon(z)) / anstieg;
      if (u < anstieg && x > 0) start += x;
    }
    double ende = zeitVon(e);
    const double ve = v(e);
    // The sample is below the target and the next one above it, so the time is interpolated: 96 at
    // 9 s and 104 at 10 s give 9.5 s for 100.
    if (ve < ziel && v(e + 1) - ve > ziel - ve) {
      ende += (ziel - ve) * (zeitVon(e + 1) - zeitVon(e)) / (v(e + 1) - ve);
    } else if (ve >= ziel && ve - v(e - 1) > ve - ziel) {
      // The same from the other side, when the marked sample is already at or above the target and
      // the one before was below.
      ende -= (ve - ziel) * (zeitVon(e) - zeitVon(e - 1)) / (ve - v(e - 1));
    }
    return ende - start;
  };

  const double f = einstellungen.zeitfaktor;
  bool rekordGesetzt = false;
  for (const Lauf& lauf : kLaeufe) {
    const int start = m.*lauf.start;
    const int ende = m.*lauf.ende;
    // An end at n - 2 leaves the column behind it for the interpolation. zeitBis() also reads two
    // columns after the start, hence the last condition.
    if (ende != n - 2 || !gueltig(start) || start + 2 > n) continue;
    const double dt = zeitVon(ende) - zeitVon(start);
    // The window is applied to the plain sample times, before interpolation and correction change
    // the value.
    const bool imFenster = ausStillstand(lauf)
                               ? dt > lauf.fensterAb * f && dt <= lauf.fensterBis * f
                               : dt > lauf.fensterAb * f && dt < lauf.fensterBis * f;
    if (!imFenster) continue;
    double wert = dt;
    if (ausStillstand(lauf)) {
      wert = zeitBis(start, ende, lauf.bis);
      if (lauf.korrekturBasis > 0) wert -= 0.1 * (lauf.korrekturBasis - f);
    }
    melden(tempoText(lauf.von, einstellungen.meilen), tempoText(lauf.bis, einstellungen.meilen), wert);
    // A run without a record slot or with `stabil` false is still reported, but sets no record.
    if (lauf.rekordSlot == 0 || !stabil) continue;
    const double bisher = Statistikwert::zahl(rekorde_.wert(lauf.rekordSlot));
    // 0 stands for no record yet; otherwise only a shorter time replaces the old one.
    if (bisher == 0 || bisher > wert) {
      rekorde_.setzen(lauf.rekordSlot, wert);
      rekorde_.setzen(lauf.rekordSlot + 1, jetzt);
      rekordGesetzt = true;
    }
  }
  // Added after the loop, so the note appears once even if several runs set a record in the same
  // call.
  if (rekordGesetzt) ergebnis.MessHinweis += QStringLiteral(". ") + texte_.neuerRekord();
}

}  // namespace korvian

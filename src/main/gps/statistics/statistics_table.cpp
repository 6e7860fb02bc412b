/*
 * Builds one table out of the month files and turns its totals into averages. statistikLesen
 * collects the files going back from the current month, reads each into a Monatsdatei, adds
 * today's live record from the slots and fills the table from both ends: days from index 1
 * upwards, month summaries at the upper bound. On the way it gathers the totals and the day count
 * that statistikMittelSchreiben divides and writes to the slots, so reading has to come first.
 */
#include "main/gps/statistics/statistics_table.h"

#include "common/files/file_functions.h"
#include "common/files/path_functions.h"
#include "common/vb/vb_dates.h"
#include "main/gps/statistics/statistics_file.h"
#include "main/gps/statistics/trip_statistics.h"

#include <QFile>

#include <cmath>

namespace korvian {
namespace {

constexpr int kTageJeDatei = 31;
constexpr int kMonatszeilen = 12;
constexpr int kFehlendeMonateBisEnde = 3;

// Days to whole seconds, the unit of StatTag: half an hour is 0.5 / 24 and becomes 1800.
qint64 sekunden(double tage) { return std::llround(tage * 86400.0); }

// Rounds halves to the even number, as the window's averages do.
qint64 geradeGerundet(double wert) { return static_cast<qint64>(std::nearbyint(wert)); }

// Filled by position, and the order differs between the two types: the distance comes before the
// times in StatTag.
StatTag alsStatTag(const StatistikTag& tag) {
  return {tag.datum,          tag.strecke, sekunden(tag.fahrzeit), sekunden(tag.stillstand),
          tag.hoeheMittel,    tag.hoeheAnzahl};
}

// Records keep the order of the lines and are not sorted; monatsmittel relies on this when it
// takes the front and back as first and last day.
struct Monatsdatei {
  std::vector<StatTag> tage;
};

// The existing month files, oldest first: back from this month until three in a row are missing.
std::vector<QString> monatsdateien(const QString& programmPfad, const QDate& heute) {
  std::vector<QString> gefunden;
  int fehlend = 0;
  // Starts on the first of the month, so going back never meets a day the shorter month lacks.
  for (QDate monat(heute.year(), heute.month(), 1); fehlend < kFehlendeMonateBisEnde;
       monat = monat.addMonths(-1)) {
    const QString datei = statistikDatei(programmPfad, monat);
    if (DateiExistiert(datei)) {
      gefunden.insert(gefunden.begin(), datei);
      // A found file starts the count again, so gaps of one or two months do not end the scan.
      fehlend = 0;
    } else {
      ++fehlend;
    }
  }
  return gefunden;
}

// Unreadable lines are skipped and the rest is kept. `fehler` is shared by all files and
// overwritten, so the last problem stays; a file that cannot be opened gives no days but still
// counts as a month file.
Monatsdatei dateiLesen(const QString& pfad, QString& fehler) {
  Monatsdatei datei;
  QFile file(pfad);
  if (!file.open(QIODevice::ReadOnly)) {
    fehler = file.errorString();
    return datei;
  }
  int zeile = 0;
  while (!file.atEnd()) {
    // Blank lines count too, so the number in the message matches the line in the file.
    ++zeile;
    const QString text = QString::fromLatin1(file.readLine()).trimmed();
    if (text.isEmpty()) continue;
    if (const std::optional<StatistikTag> tag = statistikZeileLesen(text)) {
      datei.tage.push_back(alsStatTag(*tag));
    } else {
      fehler = QStringLiteral("%1: line %2 unreadable").arg(NurDateiname(pfad)).arg(zeile);
    }
  }
  return datei;
}

// Averages one file per day. With `gesamtzeit` the divisor is the span from its first to its last
// record, both included: 1 to 10 March gives 10 even with two records, otherwise 2.
StatTag monatsmittel(const Monatsdatei& datei, bool letzte, bool gesamtzeit) {
  StatTag mittel;
  if (datei.tage.empty()) return mittel;
  const StatTag& erster = datei.tage.front();
  const StatTag& letzter = datei.tage.back();
  mittel.Datum = letzte ? letzter.Datum : erster.Datum;
  const double tage = gesamtzeit ? 1.0 + static_cast<double>(erster.Datum.daysTo(letzter.Datum))
                                 : static_cast<double>(datei.tage.size());
  // The span drops to 0 or below when the last record is dated before the first; the summary then
  // keeps its date and zeros.
  if (tage <= 0) return mittel;
  double km = 0, fahrzeit = 0, standzeit = 0, hoehe = 0;
  for (const StatTag& tag : datei.tage) {
    km += tag.Km;
    fahrzeit += static_cast<double>(tag.Fahrzeit);
    standzeit += static_cast<double>(tag.Standzeit);
    hoehe += tag.Hoehe;
  }
  mittel.Fahrzeit = geradeGerundet(fahrzeit / tage);
  mittel.Standzeit = geradeGerundet(standzeit / tage);
  mittel.Km = km / tage;
  mittel.Hoehe = hoehe / tage;
  return mittel;
}

// Without altitude samples there is no live record, even when distance and times are filled.
std::optional<StatTag> heutigerTag(const StatistikWerte& werte) {
  using namespace StatistikSlot;
  if (Statistikwert::zahl(werte.wert(HoeheAnzahlHeute)) <= 0) return std::nullopt;
  StatTag tag;
  if (const auto datum = Statistikwert::zeitpunkt(werte.wert(LetzteAktualisierung))) tag.Datum = datum->date();
  tag.Fahrzeit = sekunden(Statistikwert::tage(werte.wert(FahrzeitHeute)));
  tag.Standzeit = sekunden(Statistikwert::tage(werte.wert(StillstandHeute)));
  tag.Km = Statistikwert::zahl(werte.wert(StreckeHeute));
  tag.Hoehe = Statistikwert::zahl(werte.wert(HoeheMittelHeute));
  tag.Anzahl = static_cast<qint32>(Statistikwert::zahl(werte.wert(HoeheAnzahlHeute)));
  return tag;
}

// A number of days as a date value: its date part tells the whole days after the zero date.
QDateTime tageAlsZeitwert(double tage) { return fromDateSerial(tage); }

}  // namespace

Statistiktabelle statistikLesen(const QString& programmPfad, const QDate& heute, bool gesamtzeit,
                                const StatistikWerte& werte) {
  Statistiktabelle tabelle;
  const std::vector<QString> pfade = monatsdateien(programmPfad, heute);
  std::vector<Monatsdatei> dateien;
  for (const QString& pfad : pfade) dateien.push_back(dateiLesen(pfad, tabelle.fehler));
  tabelle.StatMonatsdateien = static_cast<int>(dateien.size());

  std::vector<StatTag> tage;
  for (const Monatsdatei& datei : dateien) tage.insert(tage.end(), datei.tage.begin(), datei.tage.end());
  // Within this condition `heute` is the live record and hides the date parameter. It goes last to
  // keep the date order, and it does not enter the month summaries, which use the files alone.
  if (const std::optional<StatTag> heute = heutigerTag(werte)) tage.push_back(*heute);

  // A file of more than 31 records grows the table, so the summaries stay above the days.
  const int grenze = std::max(kMonatszeilen + kTageJeDatei * tabelle.StatMonatsdateien,
                              kMonatszeilen + static_cast<int>(tage.size()));
  // One element more than the upper bound, because index 0 stays unused. Three files give 12 + 31
  // * 3 = 105, so 106 elements.
  tabelle.StatTabelle.assign(static_cast<std::size_t>(grenze) + 1, StatTag{});
  for (const StatTag& tag : tage) {
    tabelle.StatTabelle[static_cast<std::size_t>(++tabelle.StatTageAnzahl)] = tag;
    tabelle.summeKm += tag.Km;
    tabelle.summeFahrzeit += static_cast<double>(tag.Fahrzeit);
    tabelle.summeStandzeit += static_cast<double>(tag.Standzeit);
    tabelle.summeHoehe += tag.Hoehe;
  }
  for (int nummer = 1; nummer <= tabelle.StatMonatsdateien; ++nummer) {
    // With 15 files, numbers 1 to 3 are passed over; number 4 lands at the bound minus 11 and
    // number 15 at the bound itself.
    if (nummer <= tabelle.StatMonatsdateien - kMonatszeilen) continue;
    ++tabelle.StatMonatswerte;
    tabelle.StatTabelle[static_cast<std::size_t>(grenze - tabelle.StatMonatsdateien + nummer)] =
        monatsmittel(dateien[static_cast<std::size_t>(nummer - 1)], nummer == tabelle.StatMonatsdateien,
                     gesamtzeit);
  }

  if (tabelle.StatTageAnzahl > 0) {
    const QDate erster = tabelle.StatTabelle[1].Datum;
    const QDate letzter = tabelle.StatTabelle[static_cast<std::size_t>(tabelle.StatTageAnzahl)].Datum;
    tabelle.tageImZeitraum =
        gesamtzeit ? 1 + static_cast<int>(erster.daysTo(letzter)) : tabelle.StatTageAnzahl;
  }
  return tabelle;
}

void statistikMittelSchreiben(const Statistiktabelle& tabelle, StatistikWerte& werte) {
  const double d = tabelle.tageImZeitraum;
  // Keeps the former slot values when there is nothing to divide by.
  if (d <= 0) return;
  const double kmJeTag = tabelle.summeKm / d;
  werte.setzen(6, kmJeTag);
  werte.setzen(7, 30 * kmJeTag);
  // A month counts as 30 days and a year as 360 for distances; the yearly times below use 365.
  werte.setzen(8, 12 * 30 * kmJeTag);
  constexpr double kSekunde = 1.0 / 86400;
  // Writes three neighbouring slots from a total in seconds: per day and per month rounded to
  // minutes, per year to hours.
  const auto zeiten = [&](double summe, int slot) {
    const double minuten = summe / d / 60;
    const double stunden = summe / d / 3600;
    werte.setzen(slot, tageAlsZeitwert(static_cast<double>(geradeGerundet(minuten)) / 1440));
    // The extra day makes the calendar day match the count: 3 whole days become date value 4,
    // which is 3 January 1900.
    werte.setzen(slot + 1, tageAlsZeitwert(1 + static_cast<double>(geradeGerundet(30 * minuten)) / 1440 + kSekunde));
    werte.setzen(slot + 2, tageAlsZeitwert(1 + static_cast<double>(geradeGerundet(365 * stunden)) / 24 + kSekunde));
  };
  zeiten(tabelle.summeFahrzeit, 16);
  zeiten(tabelle.summeStandzeit, 22);
  const double stunden = tabelle.summeFahrzeit / d / 3600;
  // The day count cancels out: 100 km in 10 h give 10 whatever the period. Without driving time
  // the slot keeps its value.
  if (stunden > 0) werte.setzen(25, kmJeTag / stunden);
  werte.setzen(32, tabelle.summeHoehe / d);
}

}  // namespace korvian

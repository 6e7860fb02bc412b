/*
 * Replays a recorded log through the shared NMEA evaluation and sums driving time, standing time,
 * distance and extremes. Each pass feeds at most one line into a buffer, lets the evaluation take
 * a sentence from it, then compares its current state with the previous pass. The previous time
 * and coordinates must be replaced only after the sums and the placemark have used them. The
 * evaluation's state belongs to the caller and is partly reset at the end, once the summary has
 * been read from it.
 */
#include "main/gps/logs/log_evaluation.h"

#include "common/geo/distance.h"
#include "common/vb/vb_format.h"
#include "main/gps/logs/log_lines.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <QFileInfo>

#include <cmath>
#include <optional>

namespace korvian {
namespace {

constexpr int kFortschrittAlle = 500;
// A speed of exactly 2 still counts as standing.
constexpr double kStillstandBis = 2;
// A line is read only up to this fill, so the buffer can exceed it by one line.
constexpr qsizetype kPufferVoll = 1099;
constexpr qsizetype kKuerzesterSatz = 9;

struct Position {
  double breite;
  double laenge;
};

// "ddmm.mmmm" and "dddmm.mmmm" with their hemispheres, as the evaluation keeps them.
std::optional<Position> positionAus(const Koordinatentexte& texte) {
  // "5006.0000" is 50 + 6/60 = 50.1, and "00836.0000" is 8 + 36/60 = 8.6. Texts too short to hold
  // the degrees and one more character give no position.
  const QString breite = texte.BreiteText.toString();
  const QString laenge = texte.LaengeText.toString();
  if (breite.size() < 3 || laenge.size() < 4) return std::nullopt;
  double b = breite.left(2).toDouble() + breite.mid(2).toDouble() / 60;
  double l = laenge.left(3).toDouble() + laenge.mid(3).toDouble() / 60;
  if (texte.NordSued == QByteArrayView("S")) b = -b;
  if (texte.OstWest == QByteArrayView("W")) l = -l;
  return Position{b, l};
}

// "h:mm:ss" as a fraction of the day.
std::optional<double> tageszeit(const QString& text) {
  const QList<QStringView> teile = QStringView(text).split(QLatin1Char(':'));
  if (teile.size() != 3) return std::nullopt;
  int sekunden = 0;
  for (const QStringView teil : teile) {
    bool ok = false;
    const int wert = teil.toInt(&ok);
    if (!ok || wert < 0) return std::nullopt;
    // Each part shifts the sum by 60: "1:02:03" goes 1, 62, 3723 seconds.
    sekunden = sekunden * 60 + wert;
  }
  return sekunden / 86400.0;
}

// The minute of a "h:mm:ss" text.
QStringView minuteVon(const QString& text) {
  // "8:05:30" gives "05". The result is a view into `text`, which must outlive it.
  const qsizetype doppelpunkt = text.indexOf(QLatin1Char(':'));
  return doppelpunkt < 0 ? QStringView() : QStringView(text).sliced(doppelpunkt + 1).left(2);
}

// A "h:mm:ss" text as "hh:nn".
QString stundenMinuten(const QString& text) {
  const std::optional<double> tage = tageszeit(text);
  if (!tage) return {};
  // Rounded to whole seconds first, so a fraction just below a full minute does not lose it; the
  // seconds are then cut off. "10:02:00" gives 36120 seconds, 602 minutes, "10:02".
  const int minuten = static_cast<int>(std::lround(*tage * 1440 * 60)) / 60;
  return QStringLiteral("%1:%2").arg(minuten / 60, 2, 10, QLatin1Char('0')).arg(minuten % 60, 2, 10, QLatin1Char('0'));
}

// The time from `vorher` to `jetzt`, forward across midnight.
double schrittZeit(const QString& vorher, const QString& jetzt) {
  const std::optional<double> a = tageszeit(vorher);
  const std::optional<double> b = tageszeit(jetzt);
  // An unreadable time adds nothing to the sums.
  if (!a || !b) return 0;
  const double schritt = *b - *a;
  // From 23:59:58 to 0:00:03 is -86395 seconds, plus a day 5. Each negative step is taken as
  // midnight.
  return schritt < 0 ? schritt + 1 : schritt;
}

}  // namespace

LogZusammenfassung LogAuswertung::LogAuswerten(const QString& pfad, const Fortschritt& fortschritt,
                                                const Platzmarken& platzmarken, PlatzmarkenWahl wahl) {
  LogZusammenfassung ergebnis;
  // An error from an earlier run must not stand beside a new result.
  fehler_.clear();
  NmeaLogZeilen zeilen;
  if (!zeilen.oeffnen(pfad)) {
    fehler_ = QStringLiteral("File not found: ") + pfad;
    return ergebnis;
  }
  const bool mitPlatzmarken = static_cast<bool>(platzmarken);
  const qint64 laenge = QFileInfo(pfad).size();
  // References, so the values below change with each sentence the evaluation takes.
  GpsAuswertungsZustand& zustand = auswertung_.zustand;
  const GpsFix& fix = auswertung_.fix;
  const GpsSchleifenZustand schleife{true, true, true, false};
  NmeaPuffer puffer;
  bool dateiende = false;

  QString vorigeZeit;
  std::optional<Position> erste;
  Platzmarke::Art art = Platzmarke::Art::Start;
  double vorigeHoehe = 0;
  double benanntesTempo = 0;

  // Compares the current with the previous coordinates and time, so it must run before the loop
  // replaces them.
  const auto platzmarke = [&](const std::optional<Position>& position) {
    const bool geaendert = !(zustand.aktuell.BreiteText == zustand.vorige.BreiteText) ||
                           !(zustand.aktuell.LaengeText == zustand.vorige.LaengeText);
    // The end mark is made even where the position stands still.
    if (art != Platzmarke::Art::Ende && !geaendert) return;
    Platzmarke marke;
    marke.art = art;
    if (position) {
      marke.breite = position->breite;
      marke.laenge = position->laenge;
    }
    const QString zeit = zustand.FixZeitText.toString();
    const double tempo = fix.Geschwindigkeit;
    switch (wahl.bezeichnung) {
      case 1:
        if (minuteVon(zeit) != minuteVon(vorigeZeit)) marke.name = stundenMinuten(zeit);
        break;
      case 2:
        // Speeds are compared in steps of five: 12 rounds to 2 and 13 to 3, so that change is
        // named. The reference moves only when a name is given, so a slow rise is still noticed.
        if (std::nearbyint(tempo / 5) != std::nearbyint(benanntesTempo / 5)) {
          marke.name = QString::number(fix.Geschwindigkeit);
          benanntesTempo = tempo;
        }
        break;
      case 3:
        if (fix.Hoehe != vorigeHoehe) marke.name = QString::number(fix.Hoehe);
        break;
    }
    if (wahl.bezeichnung != 2) benanntesTempo = tempo;
    const int satelliten = zustand.SatsGenutzt.toString().toInt();
    switch (wahl.hoehe) {
      case 1:
        marke.hoehe = fix.Geschwindigkeit;
        break;
      case 2:
        marke.hoehe = 5 * satelliten;
        break;
      case 3:
        // HDOP up to 20 stays on the ground; 24 gives 20 metres.
        marke.hoehe = std::max(0, static_cast<int>(std::lround(5 * (zustand.HDOP - 20))));
        break;
      default:
        marke.hoehe = 5;
    }
    marke.tempo = tempo;
    marke.hoeheUeberNN = fix.Hoehe;
    marke.zeit = zeit;
    marke.satelliten = satelliten;
    platzmarken(marke);
    // Reached only after a mark was handed over, so the first one delivered keeps `Start`.
    art = Platzmarke::Art::Mitte;
  };

  std::optional<Position> position;
  for (int k = 1;; ++k) {
    // After the end of the file the passes go on, to use up what is left in the buffer.
    if (!dateiende && puffer.size() <= kPufferVoll) {
      if (std::optional<QByteArray> zeile = zeilen.naechste()) {
        if (zeile->contains('*')) zeile->append("\r\n");
        puffer.append(*zeile);
      } else {
        dateiende = true;
      }
    }
    bool satzGenommen = false;
    if (puffer.size() >= kKuerzesterSatz) {
      satzGenommen = auswertung_.NMEA_Auswertung(puffer, schleife).art != AuswertungsErgebnis::Art::KeinSatz;
    }
    // This text stands for a missing time; emptied, it passes none of the time checks below.
    if (zustand.FixZeitText == QByteArrayView("no receive")) zustand.FixZeitText.assign({});
    const QString zeit = zustand.FixZeitText.toString();

    // With placemarks the trip starts only at a real fix; otherwise a time is enough. The previous
    // values are set to the current ones, so the first step has no length.
    if ((zustand.FixQualitaet > 0 || !mitPlatzmarken) && !zeit.isEmpty() && ergebnis.start.isEmpty()) {
      ergebnis.start = vorigeZeit = zeit;
      zustand.vorige.BreiteText = zustand.aktuell.BreiteText;
      zustand.vorige.LaengeText = zustand.aktuell.LaengeText;
      erste = positionAus(zustand.aktuell);
    }
    // Without new coordinates the last position stays valid.
    if (!zustand.aktuell.BreiteText.view().isEmpty()) position = positionAus(zustand.aktuell);

    const double tempo = fix.Geschwindigkeit;
    const bool vorigeDa = !zustand.vorige.BreiteText.view().isEmpty() && !zustand.vorige.LaengeText.view().isEmpty();
    if (vorigeDa && tempo > kStillstandBis && zustand.FixQualitaet > 0) {
      // Only the coordinate texts are kept from pass to pass, so the hemispheres are borrowed from
      // the current fix.
      Koordinatentexte vorige = zustand.vorige;
      vorige.NordSued = zustand.aktuell.NordSued;
      vorige.OstWest = zustand.aktuell.OstWest;
      if (const std::optional<Position> von = positionAus(vorige); von && position) {
        ergebnis.strecke += SystemAPI::Entfernung(von->breite, von->laenge, position->breite, position->laenge);
      }
      // Several sentences can share one second; the driving time grows only when the time changes.
      if (zeit != vorigeZeit && !zeit.isEmpty()) {
        ergebnis.fahrzeit += schrittZeit(vorigeZeit, zeit);
        if (mitPlatzmarken) platzmarke(position);
        vorigeZeit = zeit;
      }
    } else if (!vorigeZeit.isEmpty() && !zeit.isEmpty()) {
      // Also taken when the fix is lost, whatever the speed. An unchanged time adds 0.
      ergebnis.standzeit += schrittZeit(vorigeZeit, zeit);
      if (mitPlatzmarken) platzmarke(position);
      vorigeZeit = zeit;
    }

    zustand.vorige.BreiteText = zustand.aktuell.BreiteText;
    zustand.vorige.LaengeText = zustand.aktuell.LaengeText;
    vorigeHoehe = fix.Hoehe;
    ergebnis.maxTempo = std::max(ergebnis.maxTempo, tempo);
    ergebnis.maxHoehe = std::max(ergebnis.maxHoehe, static_cast<double>(fix.Hoehe));
    // Running mean over the passes, not over time: speeds 10, 20, 30 give 10, 15, 20.
    ergebnis.mittelTempo = (ergebnis.mittelTempo * (k - 1) + tempo) / k;

    // An empty file counts as fully read.
    ergebnis.prozentGelesen = laenge > 0 ? static_cast<int>(std::min<qint64>(100, zeilen.position() * 100 / laenge)) : 100;
    // Cancelling leaves only the loop; the end mark and the summary still follow.
    if (k % kFortschrittAlle == 0 && fortschritt && !fortschritt(ergebnis.prozentGelesen)) {
      ergebnis.abgebrochen = true;
      break;
    }
    // At the end of the file, the first pass that takes no sentence ends the run. The pass limit
    // bounds it in any case.
    if (k > kHoechstePasse || (dateiende && !satzGenommen)) break;
  }
  if (mitPlatzmarken) {
    art = Platzmarke::Art::Ende;
    platzmarke(position);
  }

  ergebnis.ende = zustand.FixZeitText.toString();
  if (erste && position) {
    ergebnis.luftlinie = SystemAPI::Entfernung(erste->breite, erste->laenge, position->breite, position->laenge);
  }
  ergebnis.letzteHoehe = fix.Hoehe;

  // The evaluation is used beyond this run, so the log's last fix is taken out of it. This has to
  // follow the reads above.
  zustand.FixZeitText.assign({});
  zustand.aktuell.BreiteText.assign({});
  zustand.FixQualitaet = 0;
  auswertung_.fix.Breite = 0;
  auswertung_.fix.Laenge = 0;
  auswertung_.fix.Geschwindigkeit = 0;
  return ergebnis;
}

}  // namespace korvian

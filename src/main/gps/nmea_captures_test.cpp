// Real receiver captures against a reference decoding of the same bytes.
#include "main/gps/nmea_evaluation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <map>
#include <optional>

namespace korvian {
namespace {

// KORVIAN_SHARED_DATA_DIR has to be a string literal, since "/nmea" is joined to it at compile
// time.
const QString kNmeaDir = QStringLiteral(KORVIAN_SHARED_DATA_DIR "/nmea");

// Our state after one taken sentence.
struct Schnappschuss {
  // The key by which `vergleichen` pairs this state with a sentence of the reference.
  QByteArray satz;
  bool pruefsummeFalsch = false;
  Satzart satzart = Satzart::Andere;
  int fixQualitaet = 0;
  double breite = 0;
  double laenge = 0;
  double hoeheRoh = 0;
  // Read from text, so a text that is no number counts as 0 and keeps the altitude out of the
  // comparison.
  double satsGenutzt = 0;
  // In km/h; the comparison divides by 3.6 to get the reference's m/s.
  double rohGeschwindigkeit = 0;
  double vtgGeschwindigkeit = 0;
  int geschwindigkeit = 0;
  float richtung = 0;
  QString fixZeitText;
};

// Drops the lines that start with "#" and keeps the others with their "\r". The empty piece behind
// the last line end adds one more "\n", so "#a\n$X\r\n" becomes "$X\r\n\n". A file that can't be
// read gives no bytes.
QByteArray logOhneKommentare(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QByteArray daten;
  for (const QByteArray& zeile : file.readAll().split('\n')) {
    if (!zeile.startsWith('#')) {
      daten += zeile + '\n';
    }
  }
  return daten;
}

// Evaluates a log as it would arrive from a port, 512 bytes at a time.
std::vector<Schnappschuss> auswerten(const QByteArray& daten) {
  ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
  UnavailableClockSetter setter;
  ClockShift zeit(clock, setter);
  NmeaAuswertung auswertung(zeit);
  const GpsSchleifenZustand schleife{.gpsAktiv = true, .wiedergabe = true};
  auswertung.schleifeGestartet(true);
  NmeaPuffer puffer;
  std::vector<Schnappschuss> ergebnisse;
  // A sentence is taken only once the next "$" has arrived, so without this one the log's last
  // sentence would stay in the buffer.
  const QByteArray mitEnde = daten + "$";
  for (qsizetype pos = 0; pos < mitEnde.size(); pos += 512) {
    // The last block is shorter, as `sliced` must stay within the data: 1025 bytes arrive as 512,
    // 512 and 1. A sentence cut by a block's end waits in `puffer` for its rest.
    puffer.append(QByteArrayView(mitEnde).sliced(pos, std::min<qsizetype>(512, mitEnde.size() - pos)));
    // A block can complete several sentences and each call hands out one at most, so the state is
    // recorded after each call, before the next sentence changes it.
    for (;;) {
      const AuswertungsErgebnis ergebnis = auswertung.NMEA_Auswertung(puffer, schleife);
      if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) {
        break;
      }
      const GpsAuswertungsZustand& z = auswertung.zustand;
      // The values are matched to the fields of `Schnappschuss` by position alone; two
      // neighbouring doubles swapped here would still compile.
      ergebnisse.push_back({ergebnis.satz.toByteArray(),
                            ergebnis.art == AuswertungsErgebnis::Art::PruefsummenFehler,
                            ergebnis.satzart, z.FixQualitaet, auswertung.fix.Breite,
                            auswertung.fix.Laenge, z.HoeheRoh, z.SatsGenutzt.toString().toDouble(),
                            z.RohGeschwindigkeit, z.VTGGeschwindigkeit,
                            auswertung.fix.Geschwindigkeit, auswertung.fix.Richtung,
                            z.FixZeitText.toString()});
    }
  }
  return ergebnisse;
}

// The reference: each sentence with the position reports that followed it.
struct Referenz {
  QByteArray satz;
  std::vector<QJsonObject> tpv;
};

// A "$" line opens an entry and the TPV objects below it join that entry. Reports ahead of the
// first sentence, and objects of other classes, are dropped. Trimming removes the "\r", which
// would otherwise keep a sentence from equalling ours.
std::vector<Referenz> referenzLesen(const QString& path) {
  QFile file(path);
  std::vector<Referenz> referenz;
  if (!file.open(QIODevice::ReadOnly)) {
    return referenz;
  }
  for (const QByteArray& roh : file.readAll().split('\n')) {
    const QByteArray zeile = roh.trimmed();
    if (zeile.startsWith('$')) {
      referenz.push_back({zeile, {}});
    } else if (zeile.startsWith('{') && !referenz.empty()) {
      const QJsonObject objekt = QJsonDocument::fromJson(zeile).object();
      if (objekt.value("class").toString() == "TPV") {
        referenz.back().tpv.push_back(objekt);
      }
    }
  }
  return referenz;
}

// A missing or non-numeric value gives nullopt, so that it isn't compared as a 0.
std::optional<double> zahl(const QJsonObject& objekt, const char* name) {
  const QJsonValue wert = objekt.value(QLatin1String(name));
  return wert.isDouble() ? std::optional<double>(wert.toDouble()) : std::nullopt;
}

// Seconds of the day of "2014-12-31T03:07:19.000Z" and of "3:07:19".
int sekundenReferenz(const QString& zeit) {
  // Characters 11 to 18 are the time, here "03:07:19", which gives 3 * 3600 + 7 * 60 + 19 = 11239.
  // Fractions of a second are cut off; -1 stands for no valid time.
  const QTime t = QTime::fromString(zeit.mid(11, 8), QStringLiteral("HH:mm:ss"));
  return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}
int sekundenUnsere(const QString& text) {
  const QTime t = QTime::fromString(text, QStringLiteral("H:mm:ss"));
  return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}

// Differences between our decoding and the reference, one text each.
QStringList vergleichen(const std::vector<Schnappschuss>& unsere, const std::vector<Referenz>& referenz) {
  QStringList abweichungen;
  size_t i = 0;
  for (const Referenz& r : referenz) {
    const QByteArray talker = r.satz.mid(1, 2);
    if (!QByteArrayList{"GN", "GP", "GL", "GA", "GB", "BD"}.contains(talker)) {
      continue;
    }
    // The search only runs forward from the last match, so equal sentences pair up in their order.
    // With ours A, B, C and the reference A, X, C, X isn't found and leaves `i` at 1, and C is
    // still found at 2.
    size_t gefunden = i;
    while (gefunden < unsere.size() && unsere[gefunden].satz != r.satz) {
      ++gefunden;
    }
    if (gefunden == unsere.size()) {
      continue;  // the reference's echo of a sentence we did not take; checked below
    }
    // Moved on before the checks below, so a sentence that isn't compared still uses up its match.
    i = gefunden + 1;
    const Schnappschuss& s = unsere[gefunden];
    if (s.pruefsummeFalsch || r.tpv.empty()) {
      continue;
    }
    const QJsonObject& tpv = r.tpv.back();
    // Only notes the difference, so one sentence can report several fields.
    const auto fehler = [&](const char* feld, double unser, double ihr) {
      abweichungen << QStringLiteral("%1: %2 ours %3 reference %4")
                          .arg(QString::fromLatin1(r.satz), QLatin1String(feld))
                          .arg(unser, 0, 'f', 6)
                          .arg(ihr, 0, 'f', 6);
    };
    const bool position = s.satzart == Satzart::GGA || s.satzart == Satzart::RMC;
    // Mode 2 is a 2D fix and 3 a 3D fix; a report without a mode reads as 0 and is passed over.
    if (position && s.fixQualitaet > 0 && tpv.value("mode").toInt() >= 2) {
      if (const auto lat = zahl(tpv, "lat"); lat && std::abs(*lat - s.breite) > 1e-6) {
        fehler("lat", s.breite, *lat);
      }
      if (const auto lon = zahl(tpv, "lon"); lon && std::abs(*lon - s.laenge) > 1e-6) {
        fehler("lon", s.laenge, *lon);
      }
    }
    // The reference keeps the last valid time for sentences without a fix.
    if (position && s.fixQualitaet > 0 && tpv.contains("time") && sekundenUnsere(s.fixZeitText) >= 0) {
      const int ihre = sekundenReferenz(tpv.value("time").toString());
      // Hides the parameter `unsere` within this block.
      const int unsere = sekundenUnsere(s.fixZeitText);
      if (ihre >= 0 && ihre != unsere) {
        fehler("time", unsere, ihre);
      }
    }
    // An altitude needs four satellites, hence more than 3.
    if (s.satzart == Satzart::GGA && s.satsGenutzt > 3 && s.fixQualitaet > 0) {
      if (const auto alt = zahl(tpv, "altMSL"); alt && std::abs(*alt - s.hoeheRoh) > 0.01) {
        fehler("altitude", s.hoeheRoh, *alt);
      }
    }
    // An RMC's speed is compared only while no VTG speed other than 0 is held.
    const bool tempoVonRmc = s.satzart == Satzart::RMC && s.vtgGeschwindigkeit == 0;
    if ((tempoVonRmc || s.satzart == Satzart::VTG) && s.fixQualitaet > 0) {
      // VTG speeds come from the km/h field, the reference takes the knots field: they differ
      // by the rounding of the two fields. Below 1 km/h the evaluation reports standstill.
      const auto speed = zahl(tpv, "speed");
      // At 0.8 km/h we hold 0 and the reference 0.22 m/s, which would exceed the tolerance of 0.05
      // without this exception.
      const bool stillstand = s.rohGeschwindigkeit == 0 && speed && *speed < 1 / 3.6;
      if (speed && !stillstand && std::abs(*speed - s.rohGeschwindigkeit / 3.6) > 0.05) {
        fehler("speed", s.rohGeschwindigkeit / 3.6, *speed);
      }
    }
    // `geschwindigkeit` is an int, so the course of an RMC counts from 4 on.
    const bool kursVonRmc = s.satzart == Satzart::RMC && s.geschwindigkeit > 3;
    const bool kursVonVtg = s.satzart == Satzart::VTG && s.vtgGeschwindigkeit > 2;
    if ((kursVonRmc || kursVonVtg) && s.fixQualitaet > 0) {
      if (const auto track = zahl(tpv, "track"); track && std::abs(*track - s.richtung) > 0.01) {
        fehler("course", s.richtung, *track);
      }
    }
  }
  return abweichungen;
}

TEST(NmeaCaptures, EveryLogIsEvaluatedAndAgreesWithTheReference) {
  const QDir dir(kNmeaDir);
  if (!dir.exists()) {
    // Missing captures skip the test, while a directory without logs fails it.
    GTEST_SKIP() << "shared NMEA captures not found at " << kNmeaDir.toStdString();
  }
  const QStringList logs = dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(logs.isEmpty());
  for (const QString& log : logs) {
    const QByteArray daten = logOhneKommentare(dir.filePath(log));
    const std::vector<Schnappschuss> unsere = auswerten(daten);
    // Must stay below half of the sentences: 4 wrong of 10 pass, 5 of 10 fail.
    int falsch = 0;
    for (const Schnappschuss& s : unsere) {
      falsch += s.pruefsummeFalsch ? 1 : 0;
    }
    EXPECT_FALSE(unsere.empty()) << log.toStdString();
    const QString chk = dir.filePath(log + ".chk");
    // A log without a ".chk" file is still checked for taken sentences and checksums, just not
    // against a reference.
    const QStringList abweichungen = QFile::exists(chk) ? vergleichen(unsere, referenzLesen(chk)) : QStringList();
    // A few captures carry sentences with wrong checksums (firefly-II: every GGA).
    EXPECT_LT(falsch * 2, static_cast<int>(unsere.size())) << log.toStdString();
    EXPECT_TRUE(abweichungen.isEmpty())
        << log.toStdString() << ":\n" << abweichungen.join('\n').toStdString();
  }
}

}  // namespace
}  // namespace korvian

// Damaged receiver data: real captures changed in many ways must neither crash nor stall the
// evaluation, and what it derives stays within sane bounds.
#include "common/testing/byte_mutations.h"
#include "common/testing/shared_data.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cmath>

namespace korvian {
namespace {

using testing::ByteMutator;

// How much of each capture seeds the variants, and how many variants each gets.
constexpr qsizetype kSeedBytes = 16 * 1024;
constexpr int kVariantsPerLog = 15;
constexpr qsizetype kMaxChunk = 600;

QByteArray startOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(kSeedBytes) : QByteArray();
}

QStringList captures() {
  const QDir folder(testing::nmeaCapturesFolder());
  QStringList paths;
  for (const QString& name : folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
    paths.append(folder.filePath(name));
  }
  return paths;
}

struct Betriebsart {
  const char* name;
  bool pruefsummePruefen;
  bool wiedergabe;
  bool standortDienst;
  bool logAuswertung;
  bool meilen;
  double zeitzoneStunden;
};

constexpr Betriebsart kBetriebsarten[] = {
    {"live, checksums checked", true, false, false, false, false, 0},
    {"playback, checksums ignored", false, true, false, false, false, 0},
    {"playback, miles, zone +5:30", false, true, false, false, true, 5.5},
    {"location service, zone -9:30", false, false, true, false, false, -9.5},
    {"log evaluation", true, true, false, true, false, 1},
};

bool endlich(std::initializer_list<double> werte) {
  return std::all_of(werte.begin(), werte.end(), [](double wert) { return std::isfinite(wert); });
}

// What must hold after every call, whatever the input was.
::testing::AssertionResult vernuenftig(NmeaAuswertung& auswertung, const AuswertungsErgebnis& ergebnis) {
  const GpsFix& fix = auswertung.fix;
  const GpsAuswertungsZustand& z = auswertung.zustand;
  const bool zuLang = ergebnis.art == AuswertungsErgebnis::Art::ZuLang;
  if (ergebnis.art != AuswertungsErgebnis::Art::KeinSatz &&
      (zuLang != (ergebnis.satz.size() >= kMaxSatzLaenge) || !ergebnis.satz.startsWith('$'))) {
    return ::testing::AssertionFailure() << "sentence taken: " << ergebnis.satz.toByteArray().toStdString();
  }
  if (!endlich({fix.Laenge, fix.Breite, fix.Richtung, fix.Zeit, fix.Tageskm, fix.Gesamtkm})) {
    return ::testing::AssertionFailure() << "fix not finite: lat " << fix.Breite << " lon " << fix.Laenge
                                         << " course " << fix.Richtung << " time " << fix.Zeit;
  }
  if (fix.Zeit < 0 || fix.Zeit >= 1) {
    return ::testing::AssertionFailure() << "time of day out of range: " << fix.Zeit << " days";
  }
  if (!endlich({z.HDOP, z.HoeheRoh, z.GeoidAbstand, z.VTGGeschwindigkeit, z.RohGeschwindigkeit,
                z.FixStartZeit, z.ZeitBisFix})) {
    return ::testing::AssertionFailure() << "state not finite";
  }
  for (const Satellit& satellit : auswertung.satelliten.eintraege()) {
    if (!endlich({satellit.hoehe, satellit.azimut, satellit.signal})) {
      return ::testing::AssertionFailure() << "satellite values not finite";
    }
  }
  const auto eintraege = static_cast<int>(auswertung.satelliten.eintraege().size());
  if (z.SatsAnzeige < 0 || (z.GSVEmpfangen && z.SatsAnzeige > eintraege) || auswertung.satelliten.genutzt() > eintraege) {
    return ::testing::AssertionFailure() << "satellite counts " << z.SatsAnzeige << " " << auswertung.satelliten.genutzt()
                                         << " of " << eintraege;
  }
  if (!std::isfinite(ergebnis.strecke) || ergebnis.strecke < 0 || ergebnis.strecke > 5) {
    return ::testing::AssertionFailure() << "distance step " << ergebnis.strecke;
  }
  if (ergebnis.vtgGebaut) {
    const QByteArray vtg = auswertung.gebautesVTG();
    if (!vtg.startsWith("$GPVTG,") || !SystemAPI::nmeaChecksumMatches(vtg)) {
      return ::testing::AssertionFailure() << "built VTG " << vtg.toStdString();
    }
  }
  return ::testing::AssertionSuccess();
}

// The evaluation with its clock, fed as the reading timer and the GPS loop feed it.
class Empfaenger {
 public:
  explicit Empfaenger(const Betriebsart& art) : art_(art) {
    auswertung_.einstellungen.pruefsummePruefen = art.pruefsummePruefen;
    auswertung_.einstellungen.meilen = art.meilen;
    auswertung_.einstellungen.zeitzoneStunden = art.zeitzoneStunden;
    auswertung_.hinweis = [this](const QString&, int, bool, int) { ++hinweise_; };
    auswertung_.portGeoeffnet();
    auswertung_.schleifeGestartet(art.wiedergabe);
  }

  // Feeds the bytes in chunks of random size; false with the failure as soon as a check fails.
  ::testing::AssertionResult empfangen(const QByteArray& daten, ByteMutator& zufall) {
    const GpsSchleifenZustand schleife{.gpsAktiv = true, .wiedergabe = art_.wiedergabe,
                                       .logAuswertung = art_.logAuswertung,
                                       .standortDienst = art_.standortDienst};
    qsizetype saetze = 0;
    for (qsizetype pos = 0; pos < daten.size();) {
      const qsizetype stueck = std::min(zufall.number(1, kMaxChunk), daten.size() - pos);
      puffer_.append(QByteArrayView(daten).sliced(pos, stueck));
      pos += stueck;
      puffer_.begrenzen();
      // Every taken sentence removes at least one byte, so this ends within the buffer's size.
      for (qsizetype aufrufe = 0; aufrufe <= kPufferGrenze + kMaxChunk; ++aufrufe) {
        clock_.advanceMs(100);
        const AuswertungsErgebnis ergebnis = auswertung_.NMEA_Auswertung(puffer_, schleife);
        if (auto ok = vernuenftig(auswertung_, ergebnis); !ok) {
          return ok;
        }
        if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) {
          break;
        }
        ++saetze;
      }
      if (puffer_.size() > kPufferGrenze + kMaxChunk) {
        return ::testing::AssertionFailure() << "buffer holds " << puffer_.size() << " bytes";
      }
    }
    if (saetze > daten.size() || hinweise_ > saetze) {
      return ::testing::AssertionFailure() << saetze << " sentences and " << hinweise_ << " notices from "
                                           << daten.size() << " bytes";
    }
    return ::testing::AssertionSuccess();
  }

 private:
  Betriebsart art_;
  ManualClock clock_{QDateTime(QDate(2024, 6, 1), QTime(23, 58))};
  UnavailableClockSetter setter_;
  ClockShift zeit_{clock_, setter_};
  NmeaAuswertung auswertung_{zeit_};
  NmeaPuffer puffer_;
  qsizetype hinweise_ = 0;
};

TEST(NmeaRobustness, DamagedCapturesKeepTheEvaluationSane) {
  const QStringList logs = captures();
  if (logs.isEmpty()) KORVIAN_MISSING_SHARED_DATA() << "captures in " << testing::nmeaCapturesFolder().toStdString();
  ByteMutator zufall(20260512);
  for (const QString& log : logs) {
    const QByteArray echt = startOf(log);
    for (int variante = 0; variante < kVariantsPerLog; ++variante) {
      const Betriebsart& art = kBetriebsarten[static_cast<size_t>(variante) % std::size(kBetriebsarten)];
      Empfaenger empfaenger(art);
      ASSERT_TRUE(empfaenger.empfangen(zufall.mutate(echt), zufall))
          << QDir(log).dirName().toStdString() << " variant " << variante << " (" << art.name << ")";
    }
  }
}

// Real sentences of each evaluated type with fields replaced and the checksum made right
// again, so the evaluation reads every value; empty when the sentence has no such field.
struct Feldwert {
  int feld;
  QByteArray wert;
};

QByteArray mitFeldern(const QByteArray& satz, std::initializer_list<Feldwert> werte) {
  QList<QByteArray> felder = satz.left(satz.indexOf('*')).split(',');
  for (const Feldwert& neu : werte) {
    if (neu.feld >= felder.size()) return {};
    felder[neu.feld] = neu.wert;
  }
  return SystemAPI::nmeaSentence(felder.join(','));
}

// The sentence of a vehicle at 50 km/h, so that the course fields are read too.
QByteArray inFahrt(const QByteArray& satz) {
  if (satz.mid(3, 3) == "VTG") return mitFeldern(satz, {{5, "27.0"}, {7, "50.0"}}).trimmed();
  if (satz.mid(3, 3) == "RMC") return mitFeldern(satz, {{7, "27.0"}}).trimmed();
  return satz;
}

QList<QByteArray> beispielSaetze(const QByteArray& log) {
  QList<QByteArray> beispiele;
  for (const char* typ : {"GGA,", "VTG,", "RMC,", "GSV,"}) {
    for (const QByteArray& zeile : log.split('\n')) {
      const QByteArray satz = zeile.trimmed();
      if (satz.startsWith('$') && satz.mid(3, 4) == typ && SystemAPI::nmeaChecksumMatches(satz)) {
        beispiele.append(inFahrt(satz));
        break;
      }
    }
  }
  return beispiele;
}

TEST(NmeaRobustness, HostileFieldValuesKeepTheEvaluationSane) {
  KORVIAN_NEED_SHARED_DATA("nmea/ublox-neo-m9n-nmea.log");
  const QByteArray log = startOf(testing::nmeaCapturesFolder() + QStringLiteral("/ublox-neo-m9n-nmea.log"));
  const QList<QByteArray> beispiele = beispielSaetze(log);
  ASSERT_GE(beispiele.size(), 4);
  const QByteArray kWerte[] = {
      "", "-", ".", "-.", "+", "00", "99", "999999.999", "-999999", "0.000000000000000000001",
      QByteArray(45, '9'), "-" + QByteArray(45, '9'), "9" + QByteArray(30, '0') + "." + QByteArray(10, '9'),
      "1e308", "nan", "inf", "\xFF\xFE", QByteArray(1, '\0') + "12", "12\x80", "235959.99", "246060"};
  const QByteArray vorlauf = log.left(log.lastIndexOf('\n', 1024) + 1);
  ByteMutator zufall(7);
  for (const Betriebsart& art : kBetriebsarten) {
    for (const QByteArray& beispiel : beispiele) {
      for (int feld = 1; feld <= 20; ++feld) {
        for (const QByteArray& wert : kWerte) {
          const QByteArray feindlich = mitFeldern(beispiel, {{feld, wert}});
          if (feindlich.isEmpty()) continue;
          // The damaged sentence follows the real ones, so a fix and a speed are present.
          Empfaenger empfaenger(art);
          ASSERT_TRUE(empfaenger.empfangen(vorlauf + feindlich + feindlich + "$", zufall))
              << art.name << ": " << feindlich.trimmed().toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvian

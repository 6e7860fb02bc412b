// Real receiver captures against a reference decoding of the same bytes.
#include "main/gps/nmea/nmea_evaluation.h"

#include "common/testing/shared_data.h"
#include "main/gps/testing/capture_replay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace korvian {
namespace {

// A satellite in view as both sides can name it: its system's letter, its place and, for
// Galileo, BeiDou and QZSS, its number in its system (-1 where it is not compared).
struct SatellitImBlick {
  char system = 'G';
  double hoehe = 0;
  double azimut = 0;
  double signal = 0;
  int nummer = -1;
  bool platziert = true;
};

// Our state after one taken sentence.
struct Schnappschuss {
  QByteArray satz;
  AuswertungsErgebnis::Art art = AuswertungsErgebnis::Art::KeinSatz;
  Satzart satzart = Satzart::Andere;
  int fixQualitaet = 0;
  double breite = 0;
  double laenge = 0;
  double hoeheRoh = 0;
  double satsGenutzt = 0;
  double rohGeschwindigkeit = 0;
  double vtgGeschwindigkeit = 0;
  int geschwindigkeit = 0;
  float richtung = 0;
  QString fixZeitText;
  bool positionssatz = false;
  int satsSichtbar = 0;
  // After a GSV: the satellites in view.
  std::vector<SatellitImBlick> himmel;
};

// Evaluates a log as it would arrive from a port, 512 bytes at a time, into a buffer the GPS
// loop keeps short.
std::vector<Schnappschuss> auswerten(const QByteArray& daten) {
  std::vector<Schnappschuss> ergebnisse;
  testing::replayCapture(daten, [&](const AuswertungsErgebnis& ergebnis, const NmeaAuswertung& auswertung) {
    const GpsAuswertungsZustand& z = auswertung.zustand;
    ergebnisse.push_back({ergebnis.satz.toByteArray(), ergebnis.art, ergebnis.satzart, z.FixQualitaet,
                          auswertung.fix.Breite, auswertung.fix.Laenge, z.HoeheRoh,
                          z.SatsGenutzt.toString().toDouble(), z.RohGeschwindigkeit, z.VTGGeschwindigkeit,
                          auswertung.fix.Geschwindigkeit, auswertung.fix.Richtung, z.FixZeitText.toString(),
                          ergebnis.positionssatz, z.SatsSichtbar, {}});
    if (ergebnis.satzart == Satzart::GSV) {
      for (const Satellit& sat : auswertung.satelliten.eintraege()) {
        if (sat.sichtbar) {
          ergebnisse.back().himmel.push_back(
              {systemBuchstabe(sat), sat.hoehe, sat.azimut, sat.signal, systemNummer(sat), sat.platziert});
        }
      }
    }
  });
  return ergebnisse;
}

// The reference: each sentence with the position reports and the sky report that followed it.
struct Referenz {
  QByteArray satz;
  std::vector<QJsonObject> tpv;
  std::optional<QJsonObject> sky;  // with its list of satellites
};

std::vector<Referenz> referenzLesen(const QString& path) {
  QFile file(path);
  std::vector<Referenz> referenz;
  if (!file.open(QIODevice::ReadOnly)) {
    return referenz;
  }
  for (const QByteArray& roh : file.readAll().split('\n')) {
    const QByteArray zeile = roh.trimmed();
    if (zeile.startsWith('$')) {
      referenz.push_back({zeile, {}, std::nullopt});
    } else if (zeile.startsWith('{') && !referenz.empty()) {
      const QJsonObject objekt = QJsonDocument::fromJson(zeile).object();
      if (objekt.value("class").toString() == "TPV") {
        referenz.back().tpv.push_back(objekt);
      } else if (objekt.value("class").toString() == "SKY" && objekt.contains("satellites")) {
        referenz.back().sky = objekt;
      }
    }
  }
  return referenz;
}

std::optional<double> zahl(const QJsonObject& objekt, const char* name) {
  const QJsonValue wert = objekt.value(QLatin1String(name));
  return wert.isDouble() ? std::optional<double>(wert.toDouble()) : std::nullopt;
}

// Seconds of the day of "2014-12-31T03:07:19.000Z" and of "3:07:19".
int sekundenReferenz(const QString& zeit) {
  const QTime t = QTime::fromString(zeit.mid(11, 8), QStringLiteral("HH:mm:ss"));
  return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}
int sekundenUnsere(const QString& text) {
  const QTime t = QTime::fromString(text, QStringLiteral("H:mm:ss"));
  return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}

// Where the reference is not followed, by log: isync.log interrupts a GSV with a proprietary
// sentence ("$GPGSV,4,1,15,02,11,115,36,0$PTNTA,...*18" and "5,34,...*71" on the next line);
// the reference splices the two parts, the evaluation drops the broken sentence by its checksum;
// the next groups come without their first sentence, so that one sky differs. quectel-l76k-nmea.log
// begins in the middle of a GPS group: the reference counts the satellites it saw, the
// evaluation the 12 the group says are in view. The last GLONASS group of quectel-eg25-g.log
// names one of its 8 satellites without a number: the reference counts 7, the evaluation the 8
// the group says are in view.
const std::map<QString, QStringList> kBekannteAbweichungen = {
    {QStringLiteral("isync.log"),
     {QStringLiteral("not taken: $GPGSV,4,1,15,02,11,115,36,05,34,060,48,07,00,023,,13,56,090,49*71"),
      QStringLiteral("$GPGSV,4,4,15,46,38,194,45,48,24,236,44,51,38,208,43*46: satellite G el 57 az 214 ss 50 not in view")}},
    {QStringLiteral("quectel-eg25-g.log"),
     {QStringLiteral("$GPGSV,3,3,11,20,,,,24,12,293,,30,33,085,,1*65: satellites in view ours 36 reference 35")}},
    {QStringLiteral("quectel-l76k-nmea.log"),
     {QStringLiteral("$GLGSV,3,3,10,71,23,216,,72,43,277,,0*7A: satellites in view ours 25 reference 21")}},
};

// The sentences of a known talker whose checksum is wrong, by log; in all others every
// checksum is right.
const std::map<QString, int> kPruefsummenFehler = {
    {QStringLiteral("firefly-II.log"), 23},      // every GGA
    {QStringLiteral("garmin-geko201.log"), 1},   // an empty BOD with "*" and no digits
    {QStringLiteral("holux-gm-210.log"), 1},     // a GGA cut off at the end
    {QStringLiteral("isync.log"), 1},            // the interrupted GSV (see below)
    {QStringLiteral("sl869.log"), 1},            // a TXT without checksum
    {QStringLiteral("triton400.log"), 1},        // a GGA cut off at the end
};

// How our decoding compares with the reference.
struct Vergleich {
  QStringList abweichungen;
  int werte = 0;     // values compared
  int moeglich = 0;  // values the reference gives for the sentences we evaluated, by their type
};

// The system letter of a satellite of the reference.
char systemVon(const QJsonObject& satellit) {
  switch (satellit.value("gnssid").toInt(-1)) {
    case 2: return 'E';
    case 3: return 'C';
    case 5: return 'J';
    case 6: return 'R';
    default: return 'G';
  }
}

// The reference's satellites, each once with the best signal of its signals.
std::vector<SatellitImBlick> referenzHimmel(const QJsonObject& sky) {
  std::map<std::pair<int, int>, SatellitImBlick> satelliten;
  for (const QJsonValue& wert : sky.value("satellites").toArray()) {
    const QJsonObject sat = wert.toObject();
    const std::pair<int, int> schluessel{sat.value("gnssid").toInt(-1),
                                         sat.contains("svid") ? sat.value("svid").toInt() : sat.value("PRN").toInt()};
    const char system = systemVon(sat);
    const bool eigeneNummer = system == 'E' || system == 'C' || system == 'J';
    const SatellitImBlick neu{system, sat.value("el").toDouble(-1), sat.value("az").toDouble(-1),
                              sat.value("ss").toDouble(), eigeneNummer ? sat.value("svid").toInt(-1) : -1};
    auto [stelle, eingefuegt] = satelliten.try_emplace(schluessel, neu);
    if (!eingefuegt) stelle->second.signal = std::max(stelle->second.signal, neu.signal);
  }
  std::vector<SatellitImBlick> liste;
  for (const auto& [schluessel, sat] : satelliten) liste.push_back(sat);
  return liste;
}

// Every satellite of the reference's sky is one of ours in view; the reference names only
// those of the groups since its cycle began, we keep every system's. Where the reference gives
// no place, ours is the one held from an earlier group, or none.
void himmelVergleichen(const Referenz& r, const Schnappschuss& s, const QByteArray& systeme, Vergleich& vergleich) {
  for (const SatellitImBlick& ihr : referenzHimmel(*r.sky)) {
    if (!systeme.contains(ihr.system)) continue;
    ++vergleich.moeglich;
    ++vergleich.werte;
    const bool gefunden = std::any_of(s.himmel.begin(), s.himmel.end(), [&](const SatellitImBlick& unser) {
      return unser.system == ihr.system && (ihr.hoehe < 0 || (unser.platziert && unser.hoehe == ihr.hoehe)) &&
             (ihr.azimut < 0 || unser.azimut == ihr.azimut) && unser.signal == ihr.signal &&
             (ihr.nummer < 0 || unser.nummer == ihr.nummer);
    });
    if (!gefunden) {
      vergleich.abweichungen << QStringLiteral("%1: satellite %2 el %3 az %4 ss %5 not in view")
                                    .arg(QString::fromLatin1(r.satz), QChar::fromLatin1(ihr.system))
                                    .arg(ihr.hoehe)
                                    .arg(ihr.azimut)
                                    .arg(ihr.signal);
    }
  }
}

// The number of satellites in view where the reference's sky closes a cycle (its next sky
// report starts again with fewer satellites) and names every system we have in view.
void anzahlVergleichen(const std::vector<std::pair<const Referenz*, const Schnappschuss*>>& himmel,
                       Vergleich& vergleich) {
  for (size_t k = 0; k < himmel.size(); ++k) {
    const size_t anzahl = referenzHimmel(*himmel[k].first->sky).size();
    const bool zyklusEnde = k + 1 == himmel.size() || referenzHimmel(*himmel[k + 1].first->sky).size() < anzahl;
    const auto systemeVon = [](const std::vector<SatellitImBlick>& satelliten) {
      std::set<char> systeme;
      for (const SatellitImBlick& sat : satelliten) systeme.insert(sat.system);
      return systeme;
    };
    if (!zyklusEnde || systemeVon(referenzHimmel(*himmel[k].first->sky)) != systemeVon(himmel[k].second->himmel)) {
      continue;
    }
    ++vergleich.moeglich;
    ++vergleich.werte;
    if (himmel[k].second->satsSichtbar != static_cast<int>(anzahl)) {
      vergleich.abweichungen << QStringLiteral("%1: satellites in view ours %2 reference %3")
                                    .arg(QString::fromLatin1(himmel[k].first->satz))
                                    .arg(himmel[k].second->satsSichtbar)
                                    .arg(anzahl);
    }
  }
}

Vergleich vergleichen(const std::vector<Schnappschuss>& unsere, const std::vector<Referenz>& referenz) {
  Vergleich vergleich;
  // The systems whose satellites our evaluation named.
  QByteArray systeme;
  for (const Schnappschuss& s : unsere) {
    for (const SatellitImBlick& sat : s.himmel) {
      if (!systeme.contains(sat.system)) systeme += sat.system;
    }
  }
  std::vector<std::pair<const Referenz*, const Schnappschuss*>> himmel;
  size_t i = 0;
  for (const Referenz& r : referenz) {
    const QByteArray talker = r.satz.mid(1, 2);
    const bool satellitenSatz = r.satz.mid(3, 3) == "GSV" || r.satz.mid(3, 3) == "GSA";
    if (!QByteArrayList{"GN", "GP", "GL", "GA", "GB", "BD"}.contains(talker) &&
        !(satellitenSatz && QByteArrayList{"GQ", "QZ", "PQ"}.contains(talker))) {
      continue;
    }
    size_t gefunden = i;
    while (gefunden < unsere.size() && unsere[gefunden].satz != r.satz) {
      ++gefunden;
    }
    if (gefunden == unsere.size()) {
      // Lines of 100 characters or more are taken too, as skipped ones.
      vergleich.abweichungen << QStringLiteral("not taken: ") + QString::fromLatin1(r.satz);
      continue;
    }
    i = gefunden + 1;
    const Schnappschuss& s = unsere[gefunden];
    if (s.art != AuswertungsErgebnis::Art::Ausgewertet) {
      continue;
    }
    if (r.sky && s.satzart == Satzart::GSV) {
      himmelVergleichen(r, s, systeme, vergleich);
      himmel.emplace_back(&r, &s);
    }
    if (r.tpv.empty()) {
      continue;
    }
    const QJsonObject& tpv = r.tpv.back();
    // `vergleichbar`: our state holds this value (a fix, a valid time, enough satellites, ...);
    // where it does not, the value is not one the reference could be compared with.
    const auto pruefen = [&](const char* feld, std::optional<double> ihr, bool vergleichbar, double unser,
                             double toleranz) {
      if (!ihr) {
        return;
      }
      ++vergleich.moeglich;
      if (!vergleichbar) {
        return;
      }
      ++vergleich.werte;
      if (std::abs(*ihr - unser) > toleranz) {
        vergleich.abweichungen << QStringLiteral("%1: %2 ours %3 reference %4")
                                      .arg(QString::fromLatin1(r.satz), QLatin1String(feld))
                                      .arg(unser, 0, 'f', 6)
                                      .arg(*ihr, 0, 'f', 6);
      }
    };
    // Each value after the sentence types that carry it, as the evaluation takes them.
    const bool mitFix = s.fixQualitaet > 0;
    const bool position = s.positionssatz;
    if (position && tpv.value("mode").toInt() >= 2) {
      pruefen("lat", zahl(tpv, "lat"), mitFix, s.breite, 1e-6);
      pruefen("lon", zahl(tpv, "lon"), mitFix, s.laenge, 1e-6);
    }
    // The reference keeps the last valid time for sentences without one.
    const int unsereZeit = sekundenUnsere(s.fixZeitText);
    if (position && tpv.contains("time")) {
      const int ihre = sekundenReferenz(tpv.value("time").toString());
      pruefen("time", ihre >= 0 ? std::optional<double>(ihre) : std::nullopt, mitFix && unsereZeit >= 0, unsereZeit, 0);
    }
    if (position && s.satzart != Satzart::RMC) {
      pruefen("altitude", zahl(tpv, "altMSL"), mitFix && s.satsGenutzt > 3, s.hoeheRoh, 0.01);
    }
    if (s.satzart == Satzart::RMC || s.satzart == Satzart::VTG) {
      // VTG speeds come from the km/h field, the reference takes the knots field: they differ
      // by the rounding of the two fields. Below 1 km/h the evaluation reports standstill; an
      // RMC gives the speed only while no VTG shows one.
      const auto speed = zahl(tpv, "speed");
      const bool stillstand = s.rohGeschwindigkeit == 0 && speed && *speed < 1 / 3.6;
      const bool vonHier = s.satzart == Satzart::VTG || s.vtgGeschwindigkeit == 0;
      pruefen("speed", speed, mitFix && vonHier && !stillstand, s.rohGeschwindigkeit / 3.6, 0.05);
      // The course is taken only at speed.
      const bool kurs = s.satzart == Satzart::RMC ? s.geschwindigkeit > 3 : s.vtgGeschwindigkeit > 2;
      pruefen("course", zahl(tpv, "track"), mitFix && kurs, s.richtung, 0.01);
    }
  }
  anzahlVergleichen(himmel, vergleich);
  return vergleich;
}

TEST(NmeaCaptures, EveryLogIsEvaluatedAndAgreesWithTheReference) {
  const QDir dir(testing::nmeaCapturesFolder());
  if (!dir.exists()) KORVIAN_MISSING_SHARED_DATA() << dir.path().toStdString();
  const QStringList logs = dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(logs.isEmpty());
  for (const QString& log : logs) {
    SCOPED_TRACE(log.toStdString());
    const QByteArray daten = testing::captureWithoutComments(dir.filePath(log));
    const std::vector<Schnappschuss> unsere = auswerten(daten);
    int falsch = 0;
    for (const Schnappschuss& s : unsere) {
      falsch += s.art == AuswertungsErgebnis::Art::PruefsummenFehler ? 1 : 0;
    }
    EXPECT_FALSE(unsere.empty()) << log.toStdString();
    const auto erwartet = kPruefsummenFehler.find(log);
    EXPECT_EQ(falsch, erwartet == kPruefsummenFehler.end() ? 0 : erwartet->second) << log.toStdString();
    const QString chk = dir.filePath(log + ".chk");
    if (!QFile::exists(chk)) {
      continue;
    }
    Vergleich vergleich = vergleichen(unsere, referenzLesen(chk));
    // Values our state does not hold (no fix, too few satellites for an altitude, a speed the
    // RMC does not give while a VTG does, a course at standstill) are the only ones left out.
    EXPECT_GE(2 * vergleich.werte, vergleich.moeglich) << vergleich.werte << " of " << vergleich.moeglich;
    if (const auto bekannt = kBekannteAbweichungen.find(log); bekannt != kBekannteAbweichungen.end()) {
      for (const QString& abweichung : bekannt->second) {
        EXPECT_TRUE(vergleich.abweichungen.removeOne(abweichung)) << abweichung.toStdString();
      }
    }
    EXPECT_TRUE(vergleich.abweichungen.isEmpty())
        << log.toStdString() << ":\n" << vergleich.abweichungen.join('\n').toStdString();
  }
}

// What a receiver sends while it restarts, put between the lines of a capture.
enum class Schadensart { Verklebt, Nullen, Abgeschnitten, AbgeschnittenMitNullen, Muell };
constexpr Schadensart kSchadensarten[] = {Schadensart::Verklebt, Schadensart::Nullen,
                                          Schadensart::Abgeschnitten,
                                          Schadensart::AbgeschnittenMitNullen, Schadensart::Muell};

bool bekannterTalker(const QByteArray& zeile) {
  return zeile.startsWith('$') &&
         QByteArrayList{"GN", "GP", "GL", "GA", "GB", "BD"}.contains(zeile.mid(1, 2));
}

// The capture with damage after every fifth line; `ueberlang` counts the lines of 100
// characters or more put in.
QByteArray beschaedigt(const QByteArray& daten, int& ueberlang) {
  const QByteArrayList zeilen = daten.split('\n');
  QByteArrayList saetze;
  for (const QByteArray& zeile : zeilen) {
    if (bekannterTalker(zeile)) saetze.append(zeile.trimmed());
  }
  if (saetze.isEmpty()) return daten;
  std::mt19937 zufall(4711);
  QByteArray ergebnis;
  int eingefuegt = 0;
  for (qsizetype i = 0; i < zeilen.size(); ++i) {
    ergebnis += zeilen[i] + '\n';
    if (i % 5 != 4) continue;
    const QByteArray& satz = saetze[(i / 5) % saetze.size()];
    const QByteArray halb = satz.left(satz.size() / 2);
    switch (kSchadensarten[eingefuegt++ % std::size(kSchadensarten)]) {
      case Schadensart::Verklebt: {  // sentences joined without their "$" and line ends
        QByteArray zeile = satz;
        while (zeile.size() < kMaxSatzLaenge) zeile += satz.mid(1);
        ergebnis += zeile + "\r\n";
        ++ueberlang;
        break;
      }
      case Schadensart::Nullen:
        ergebnis += QByteArray(300, '\0');
        break;
      case Schadensart::Abgeschnitten:
        ergebnis += halb;
        break;
      case Schadensart::AbgeschnittenMitNullen:
        ergebnis += halb + QByteArray(300, '\0');
        ++ueberlang;
        break;
      case Schadensart::Muell:
        for (int n = 0; n < 3000; ++n) {
          const char byte = static_cast<char>(zufall() & 0xFF);
          ergebnis += byte == '$' ? '#' : byte;
        }
        break;
    }
  }
  return ergebnis;
}

TEST(NmeaCaptures, EveryIntactSentenceAfterDamagedBytesIsEvaluated) {
  const QDir dir(testing::nmeaCapturesFolder());
  if (!dir.exists()) KORVIAN_MISSING_SHARED_DATA() << dir.path().toStdString();
  const QStringList logs = dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(logs.isEmpty()) << "no captures in " << dir.path().toStdString();
  for (const QString& log : logs) {
    const QByteArray daten = testing::captureWithoutComments(dir.filePath(log));
    int ueberlang = 0;
    const std::vector<Schnappschuss> heil = auswerten(daten);
    const std::vector<Schnappschuss> nachSchaden = auswerten(beschaedigt(daten, ueberlang));
    // The intact sentences come in the same order with the same outcome, among the damaged ones.
    size_t i = 0;
    QStringList fehlend;
    for (const Schnappschuss& satz : heil) {
      // A skipped long line is cut where the damage lets the framing find its end.
      if (satz.art == AuswertungsErgebnis::Art::ZuLang) continue;
      size_t gefunden = i;
      while (gefunden < nachSchaden.size() &&
             (nachSchaden[gefunden].satz != satz.satz || nachSchaden[gefunden].art != satz.art)) {
        ++gefunden;
      }
      if (gefunden == nachSchaden.size()) {
        fehlend << QString::fromLatin1(satz.satz);
      } else {
        i = gefunden + 1;
      }
    }
    EXPECT_TRUE(fehlend.isEmpty()) << log.toStdString() << ": " << fehlend.size() << " of "
                                   << heil.size() << " lost, first " << fehlend.value(0).toStdString();
    // Skipped lines beyond those of the capture itself (long proprietary lines).
    const auto zuLang = [](const std::vector<Schnappschuss>& saetze) {
      return std::count_if(saetze.begin(), saetze.end(), [](const Schnappschuss& s) {
        return s.art == AuswertungsErgebnis::Art::ZuLang;
      });
    };
    EXPECT_EQ(zuLang(nachSchaden) - zuLang(heil), ueberlang) << log.toStdString();
  }
}

}  // namespace
}  // namespace korvian

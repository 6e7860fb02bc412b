/*
 * Reads places from the OSM or Garmin place database, for the typed search and for matching
 * streets to places. sucheOrte builds a list of queries from narrow to wide, takes the first that
 * gives rows and turns these into list entries, the first row also supplying the position to show.
 * ortsPunkte instead reads the bare points around a box. Both get the file from ortsDatei, return
 * an empty result when there is none, and let no VbError out.
 */
#include "common/vb/vb_error.h"
#include "garmin/server/garmin_settings.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/search/such_text.h"
#include "platform/dao/handles/dao.h"
#include "platform/dao/storage/jet_errors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace korvian {

namespace {

// Limits the rows turned into entries; the queries themselves have no limit.
constexpr int kHoechstensOrte = 2000;
constexpr double kHundertTausendstel = 100000;
// OSM places of these TypIDs (above the first, below the second) are suburbs.
constexpr double kErsterOrtsteilTyp = 1500000000;
constexpr double kErsterStadtTyp = 1600000000;
// Near the poles the places around a box are looked for as if at 89.4 degrees.
constexpr double kKleinsterBreitenFaktor = 0.01;

// The values in werte fill the question marks of sql in order. plzModus marks the query that
// matched postcodes, alleStaaten the one that dropped the chosen state; both are passed on with
// the rows to whoever formats them.
struct Abfrage {
  QString sql;
  QVariantList werte;
  bool plzModus = false;
  bool alleStaaten = false;
};

const QString kCities = QStringLiteral("SELECT * FROM Cities WHERE ");

// The order is the search strategy, as later queries run only when the earlier ones are empty.
// With a state chosen, "Vad" is tried as the beginning of a name there, within a postcode there,
// anywhere in a name there, and last as the beginning of a name in any state. State 0 means that
// none is chosen.
std::vector<Abfrage> osmAbfragen(const OrtsAnfrage& a) {
  const QString t = getipptMuster(a.text);
  const qint64 s = a.staat;
  switch (a.modus) {
    // Mode 1 ignores the typed text and lists places of the state by TypID, taking the higher band
    // only if the lower one is empty.
    case 1:
      return {{kCities + QStringLiteral("is_in_StateID=? AND TypID>1600000000 AND TypID<1700000000 ORDER BY TypID"), {s}},
              {kCities + QStringLiteral("is_in_StateID=? AND TypID>1700000000 AND TypID<1800000000 ORDER BY TypID"), {s}}};
    case 2:
      // Mode 2 looks up one place by its id; without a state the name must match as well.
      if (s == 0) return {{kCities + QStringLiteral("Name Like ? AND NodeID=?"), {t + u'*', a.id}}};
      return {{kCities + QStringLiteral("is_in_StateID=? AND NodeID=?"), {s, a.id}}};
    default:
      break;
  }
  const Abfrage alle{kCities + QStringLiteral("Name Like ? ORDER BY TypID"), {t + u'*'}};
  if (s == 0) return {alle};
  return {{kCities + QStringLiteral("is_in_StateID=? AND (Name Like ?) ORDER BY TypID"), {s, t + u'*'}},
          {kCities + QStringLiteral("is_in_StateID=? AND PLZ Like ? ORDER BY TypID"), {s, u'*' + t + u'*'}, true},
          {kCities + QStringLiteral("is_in_StateID=? AND Name Like ? ORDER BY TypID"), {s, u'*' + t + u'*'}},
          {alle.sql, alle.werte, false, true}};
}

// The same strategy on the Garmin columns, ordered by Level and without a postcode step. In mode 1
// the second query includes the levels of the first, so it widens the search rather than
// continuing it.
std::vector<Abfrage> garminAbfragen(const OrtsAnfrage& a) {
  const QString t = getipptMuster(a.text);
  const qint64 s = a.staat;
  switch (a.modus) {
    case 1:
      return {{kCities + QStringLiteral("StateID=? AND Level<=1024 ORDER BY [Level]"), {s}},
              {kCities + QStringLiteral("StateID=? AND Level<=2048 ORDER BY [Level]"), {s}}};
    case 2:
      if (s == 0) return {{kCities + QStringLiteral("Name Like ? AND CityID=?"), {t + u'*', a.id}}};
      return {{kCities + QStringLiteral("StateID=? AND CityID=?"), {s, a.id}}};
    default:
      break;
  }
  const Abfrage alle{kCities + QStringLiteral("Name Like ? ORDER BY [Level]"), {t + u'*'}};
  if (s == 0) return {alle};
  return {{kCities + QStringLiteral("StateID=? AND (Name Like ?) ORDER BY [Level]"), {s, t + u'*'}},
          {kCities + QStringLiteral("StateID=? AND Name Like ? ORDER BY [Level]"), {s, u'*' + t + u'*'}},
          {alle.sql, alle.werte, false, true}};
}

// The name of a place: the import-language name in German, else the name, else the English one.
QString ortsEintragName(const QString& name, bool deutsch) {
  if (!name.startsWith(QLatin1Char('|'))) return name;
  // The leading bar makes part 0 empty: "|A|B|C" gives A as the name, B as the English one and C
  // as the German one. Parts missing at the end count as empty.
  const QStringList teile = name.split(QLatin1Char('|'));
  const auto teil = [&teile](int n) { return n < teile.size() ? teile[n] : QString(); };
  if (deutsch && !teil(3).isEmpty()) return teil(3);
  return teil(1).isEmpty() ? teil(2) : teil(1);
}

// The map scale that suits an OSM place, by the first five digits of its TypID.
double osmBreite(const QString& typId) {
  // Comparing as text equals comparing as numbers here because both sides have five digits, which
  // holds for ten-digit TypIDs: 1699700000 gives "16997" and so 60.
  const QString k = typId.left(5);
  if (k < QLatin1String("16980")) return 30;
  if (k < QLatin1String("16990")) return 50;
  if (k < QLatin1String("16995")) return 55;
  if (k < QLatin1String("17000")) return 60;
  if (k < QLatin1String("17998")) return 65;
  if (k < QLatin1String("18000")) return 70;
  return 100;
}

// The name of the row with id in the table-type recordset, if any.
std::optional<QString> nameZu(dao::Recordset& tabelle, const QVariant& id) {
  // Seek works on the current index, so the recordset must come from tabelle(), which sets it.
  tabelle.Seek(QStringLiteral("="), {id});
  if (tabelle.NoMatch()) return std::nullopt;
  return tabelle.Fields(QStringLiteral("Name")).toString();
}

dao::Recordset tabelle(dao::Database& db, const QString& name, const QString& index) {
  dao::Recordset rs = db.OpenRecordset(name);
  rs.setIndex(index);
  return rs;
}

// The first query that gives rows, with its recordset; nothing when none does.
std::optional<std::pair<Abfrage, dao::Recordset>> ersteMitZeilen(dao::Database& db, const std::vector<Abfrage>& abfragen) {
  for (const Abfrage& a : abfragen) {
    // The recordset is handed on still standing on its first row, so callers read from there
    // without running the query again.
    dao::Recordset rs = db.OpenRecordset(a.sql, dao::dbOpenForwardOnly, 0, a.werte);
    if (!rs.Eof()) return std::make_pair(a, std::move(rs));
  }
  return std::nullopt;
}

// For "9485,9486" and typed "9486" the first row of a postcode search shows 9486, other rows 9485.
// The query also matches digits inside a code; when no code begins with the typed text, the first
// one is shown.
QString postleitzahl(const QString& plz, const QString& getippt, bool ersteZeileImPlzModus) {
  const QStringList teile = plz.split(QLatin1Char(','));
  if (ersteZeileImPlzModus) {
    for (const QString& p : teile) {
      if (p.startsWith(getippt)) return p;
    }
  }
  return teile.value(0);
}

void leseOsmOrte(dao::Database& db, const OrtsAnfrage& anfrage, bool deutsch, OrtsErgebnis& ergebnis) {
  auto treffer = ersteMitZeilen(db, osmAbfragen(anfrage));
  if (!treffer) return;
  const Abfrage abfrage = treffer->first;
  dao::Recordset rs = std::move(treffer->second);
  ergebnis.alleStaaten = abfrage.alleStaaten;
  dao::Recordset orte = tabelle(db, QStringLiteral("Local"), QStringLiteral("LocalID"));
  for (int n = 0; !rs.Eof() && n < kHoechstensOrte; rs.MoveNext(), ++n) {
    QString text = ortsEintragName(rs.Fields(QStringLiteral("Name")).toString(), deutsch);
    const QString plz = rs.Fields(QStringLiteral("PLZ")).toString();
    if (!plz.isEmpty()) text += QStringLiteral(" (") + postleitzahl(plz, anfrage.text, abfrage.plzModus && n == 0) + u')';
    // A place whose LocalID finds no row keeps its text without an addition.
    if (const auto ort = nameZu(orte, rs.Fields(QStringLiteral("is_in_LocalID")).Value())) text += QStringLiteral(", ") + *ort;
    // Taken after the text is complete, so the shown position carries the same text as entry 0.
    if (n == 0) {
      ergebnis.erster = OrtsLage{rs.Fields(QStringLiteral("Lon")).Value().toDouble() / kHundertTausendstel,
                                 rs.Fields(QStringLiteral("Lat")).Value().toDouble() / kHundertTausendstel,
                                 osmBreite(rs.Fields(QStringLiteral("TypID")).toString()), text};
    }
    // The id passes through double, which is exact for whole numbers up to 2^53.
    ergebnis.eintraege.append({text, static_cast<qint64>(rs.Fields(QStringLiteral("NodeID")).Value().toDouble())});
  }
}

void leseGarminOrte(dao::Database& db, const OrtsAnfrage& anfrage, OrtsErgebnis& ergebnis) {
  auto treffer = ersteMitZeilen(db, garminAbfragen(anfrage));
  if (!treffer) return;
  dao::Recordset rs = std::move(treffer->second);
  ergebnis.alleStaaten = treffer->first.alleStaaten;
  dao::Recordset regionen = tabelle(db, QStringLiteral("Region"), QStringLiteral("RegionID"));
  dao::Recordset staaten = tabelle(db, QStringLiteral("States"), QStringLiteral("StateID"));
  for (int n = 0; !rs.Eof() && n < kHoechstensOrte; rs.MoveNext(), ++n) {
    QString text = rs.Fields(QStringLiteral("Name")).toString();
    const qint64 region = rs.Fields(QStringLiteral("RegionID")).Value().toLongLong();
    const qint64 staat = rs.Fields(QStringLiteral("StateID")).Value().toLongLong();
    std::optional<QString> zusatz;
    if (region > 0) zusatz = nameZu(regionen, region);
    // The state is named only when the region gave no name and the place lies outside the chosen
    // state, where the list would otherwise not tell them apart.
    if (!zusatz && staat != anfrage.staat) zusatz = nameZu(staaten, staat);
    if (zusatz) text += QStringLiteral(", ") + *zusatz;
    if (n == 0) {
      ergebnis.erster = OrtsLage{rs.Fields(QStringLiteral("Lon")).Value().toDouble() / kHundertTausendstel,
                                 rs.Fields(QStringLiteral("Lat")).Value().toDouble() / kHundertTausendstel, 100, text};
    }
    ergebnis.eintraege.append({text, rs.Fields(QStringLiteral("CityID")).Value().toLongLong()});
  }
}

// Opened shared and read-only; the Garmin database also needs its password in the connect string.
dao::Database oeffneOrtsDatenbank(const QString& datei, bool garmin) {
  const QString zugang = garmin ? QStringLiteral(";PWD=") + garmin::garminDatabasePassword() : QString();
  return dao::DBEngine::instance().OpenDatabase(datei, false, true, zugang);
}

}  // namespace

QString KartenSuchDatenbanken::ortsDatei(KartenArt art) const {
  // The Garmin places come from the per-map database the state list was read from.
  if (art == KartenArt::OSM) return osmCitiesPfad(programmPfad_);
  // An empty path makes both callers return without opening anything.
  return ortsQuelle_.tag == QLatin1String("Garmin") ? ortsQuelle_.datei : QString();
}

OrtsErgebnis KartenSuchDatenbanken::sucheOrte(const OrtsAnfrage& anfrage) {
  OrtsErgebnis ergebnis;
  const bool garmin = anfrage.art == KartenArt::Garmin;
  const QString datei = ortsDatei(anfrage.art);
  if (datei.isEmpty() || !QFileInfo::exists(datei)) return ergebnis;
  try {
    dao::Database db = oeffneOrtsDatenbank(datei, garmin);
    // The inner try catches errors while reading, so that Close still runs and the rows read so
    // far are kept. A failure to open skips it and reaches the outer handler.
    try {
      if (garmin) {
        leseGarminOrte(db, anfrage, ergebnis);
      } else {
        leseOsmOrte(db, anfrage, deutsch_, ergebnis);
      }
    } catch (const VbError&) {
      // what was read so far stands
    }
    db.Close();
  } catch (const VbError& e) {
    // Only a Garmin file of unrecognized format is deleted; after other errors, and for OSM, the
    // file stays.
    if (garmin && e.number() == dao::errUnrecognizedFormat) {
      // built again by the map reader the next time the map is opened
      QFile::remove(datei);
      ergebnis.datenbankDefekt = true;
    }
  }
  return ergebnis;
}

QList<OrtsPunkt> KartenSuchDatenbanken::ortsPunkte(KartenArt quelle, const SuchBoxGrenzen& box) {
  QList<OrtsPunkt> punkte;
  const QString datei = ortsDatei(quelle);
  if (datei.isEmpty() || !QFileInfo::exists(datei)) return punkte;
  const bool garmin = quelle == KartenArt::Garmin;
  // A place nearer to a street than its own lies within the street's distance from its own.
  const double groessteBreite = std::max(std::abs(box.sued), std::abs(box.nord)) / kHundertTausendstel;
  // A degree of longitude shrinks with the cosine of the latitude, so the margin in longitude must
  // grow. The latitude furthest from the equator gives the widest margin: at 47.155 degrees the
  // factor is about 0.68 and the margin about 1.47 times kGrenze. The lower limit keeps the
  // division finite at the poles.
  const double breitenFaktor = std::max(std::cos(groessteBreite * std::numbers::pi / 180), kKleinsterBreitenFaktor);
  const double randLaenge = OrtsZuordnung::kGrenze / breitenFaktor;
  const QVariantList grenzen{box.west - randLaenge, box.ost + randLaenge, box.sued - OrtsZuordnung::kGrenze,
                             box.nord + OrtsZuordnung::kGrenze};
  const QString id = garmin ? QStringLiteral("CityID") : QStringLiteral("NodeID");
  try {
    dao::Database db = oeffneOrtsDatenbank(datei, garmin);
    {
      dao::Recordset rs = db.OpenRecordset(kCities + QStringLiteral("(Lon Between ? and ?) and (Lat Between ? and ?)"),
                                           dao::dbOpenForwardOnly, 0, grenzen);
      const auto zahl = [&rs](const QString& feld) { return rs.Fields(feld).Value().toDouble(); };
      for (; !rs.Eof(); rs.MoveNext()) {
        // Garmin rows are given type 0, which lies outside the suburb range, so none is marked as
        // a suburb.
        const double typ = garmin ? 0 : zahl(QStringLiteral("TypID"));
        punkte.append({static_cast<qint64>(zahl(id)), zahl(QStringLiteral("Lon")), zahl(QStringLiteral("Lat")),
                       typ > kErsterOrtsteilTyp && typ < kErsterStadtTyp});
      }
    }
    db.Close();
  } catch (const VbError&) {
    // Unlike in sucheOrte, a partial result is dropped: with places missing, a street could be
    // matched to the wrong one.
    punkte.clear();
  }
  return punkte;
}

}  // namespace korvian

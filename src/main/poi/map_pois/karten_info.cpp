/*
 * Looks up the POI or message nearest to the map pointer and turns it into a display text, a map
 * point and menu flags. Timer_MapInfo drives the rest: suchePoi fills one Treffer from a cache
 * database, osmPoiName and uebersetze build the text from it, and sucheMeldung steps in when
 * neither cache yields a hit. The database work of a pass comes before the first write to the
 * KartenInfoStand, so a database error leaves the previous result whole. The tag in that state
 * identifies the last hit from pass to pass.
 */
#include "main/poi/map_pois/karten_info.h"

#include "common/geo/distance.h"
#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "main/poi/map_pois/poi_baum.h"
#include "main/poi/map_pois/poi_filter.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/notice_sink.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace korvian {
namespace {

constexpr double kBox = 70;  // 1/100000 degree around the pointer
// Start value of a nearest-so-far search. A message end 10000 pixels away or more never replaces
// it, which leaves the message number at 0.
constexpr double kKeinAbstand = 10000;

QString rtrim(const QString& text) {
  qsizetype ende = text.size();
  while (ende > 0 && text[ende - 1] == u' ') --ende;
  return text.left(ende);
}

bool istWebSchluessel(const QString& key) {
  return key.compare(QLatin1String("url"), Qt::CaseInsensitive) == 0 ||
         key.compare(QLatin1String("website"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Best candidate so far, shared by the Garmin and the OSM search of one pass. When the Garmin
// search saw only POIs too far away, best is at or beyond the radius, so the carried-over value
// cannot shut out an OSM POI inside it.
struct KartenInfoSuche::Treffer {
  QPointF zeiger;  // the coordinates under the pointer
  double best = kKeinAbstand;
  double nodeId = 0;
  QString name;
  QString info;
  double lon = 0;
  double lat = 0;
};

QString osmPoiName(const QString& name, const QString& sprachName) {
  if (!name.startsWith(u'|')) return name;
  const QStringList teile = name.split(u'|');
  // Missing parts count as empty. "||Vaduz Pub EN|" splits into "", "", "Vaduz Pub EN" and "", so
  // for German parts 3 and 1 are both empty and part 2 is the answer.
  const auto teil = [&teile](int i) { return i < teile.size() ? teile[i] : QString(); };
  if (!teil(3).isEmpty() && sprachName == QLatin1String("german")) return teil(3);
  return teil(1).isEmpty() ? teil(2) : teil(1);
}

QString menuAdresse(const QString& wert) {
  static const QRegularExpression schema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  if (wert.contains(QLatin1String("www")) || schema.match(wert).hasMatch()) return wert;
  return QStringLiteral("www.") + wert;
}

QString KartenInfoSuche::uebersetze(const KartenInfoLage& lage, const QString& poiInfo, QString& adresse) const {
  const QString datei = poiDatenPfad(lage.programmPfad);
  const bool vorhanden = QFileInfo(datei).isFile();
  if (!vorhanden) hinweise_.Hinweis(QStringLiteral("OSM POI-Database not found. Please run setup again."), 3, true, 120);
  dao::Database db;
  dao::Recordset rs;
  // Without the file rs stays unopened, so the loop below has to leave each pair before its first
  // Seek.
  if (vorhanden) {
    db = dao::DBEngine::instance().OpenDatabase(datei, false, true);
    rs = db.OpenRecordset(QStringLiteral("POIInfo"));
    rs.setIndex(QStringLiteral("original"));
  }
  const QString spalte = poiSprachSpalte(lage.sprachName);
  const QStringList teile = poiInfo.split(u'|');
  QString text;
  // The leading "|" makes part 0 empty, so keys sit at odd positions with their values behind
  // them. A last key without a value gets an empty one.
  for (qsizetype i = 1; i < teile.size(); i += 2) {
    const QString& key = teile[i];
    QString wert = i + 1 < teile.size() ? teile[i + 1] : QString();
    // Done ahead of the lookup, so the address is set even when the key has no translation row or
    // the definitions are missing. With several web keys the last one wins.
    if (istWebSchluessel(key)) {
      wert = menuAdresse(wert);
      adresse = wert;
    }
    log_.checkpoint(0, QStringLiteral(" / Search MapInfo Translate: ") + key);
    if (!vorhanden) continue;
    rs.Seek(QStringLiteral("="), {key});
    if (rs.NoMatch()) {
      log_.checkpoint(0, QStringLiteral(" / MapInfo Translate not found : ") + key);
      continue;
    }
    // The template has to be read before the second Seek, which moves rs to the row of the value.
    const QString vorlage = rs.Fields(spalte).toString();
    if (wert != QLatin1String("yes")) {
      text += QStringLiteral("\r\n");
      rs.Seek(QStringLiteral("="), {wert});
      // A value can have a row of its own, as "no" does ("nein" in German); one without a row,
      // such as "Mo-Fr 8-18", stays as written.
      if (!rs.NoMatch()) wert = rs.Fields(spalte).toString();
    } else {
      // For "yes" the template text alone says it all: it continues the line after a comma, and
      // rtrim drops any blank the empty value leaves at the end.
      text += QStringLiteral(", ");
      wert.clear();
    }
    text += rtrim(SystemAPI::TextVorlage(vorlagen_, vorlage, wert));
  }
  if (vorhanden) db.Close();
  return text;
}

bool KartenInfoSuche::suchePoi(const KartenInfoLage& lage, const QString& datei, const QString& passwort,
                               const QString& tabelle, Treffer& t) const {
  if (!QFileInfo(datei).isFile()) return false;
  dao::Database db = dao::DBEngine::instance().OpenDatabase(
      datei, false, true, passwort.isEmpty() ? QString() : QStringLiteral(";PWD=") + passwort);
  const double lon = std::round(t.zeiger.x());
  const double lat = std::round(t.zeiger.y());
  // The box only narrows the rows; the distance decides. With s = 1 the radius is 30.15 units,
  // well inside the box of 70.
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT * FROM [%1] Where (Lon between ? and ?) and (Lat between ? and ?)").arg(tabelle),
      dao::dbOpenForwardOnly, 0, {lon + kBox, lon - kBox, lat - kBox, lat + kBox});
  for (; !rs.Eof(); rs.MoveNext()) {
    const double poiLon = rs.Fields(QStringLiteral("Lon")).toDouble();
    const double poiLat = rs.Fields(QStringLiteral("Lat")).toDouble();
    const double d = SystemAPI::EbenerAbstand(t.zeiger.x(), static_cast<float>(t.zeiger.y()), static_cast<float>(poiLon),
                                              static_cast<float>(poiLat));
    // A hidden kind must not lower t.best, or it would shut out a visible POI farther away. At
    // equal distance the first row stays.
    if (d >= t.best || !filter_.gezeigt(rs.Fields(QStringLiteral("POIID")).toInt())) continue;
    t.best = d;
    t.nodeId = rs.Fields(QStringLiteral("NodeID")).toDouble();
    t.name = rs.Fields(QStringLiteral("POIName")).toString();
    t.info = rs.Fields(QStringLiteral("POIInfo")).toString();
    t.lon = poiLon;
    t.lat = poiLat;
  }
  db.Close();
  return t.best < 0.15 * lage.s + 30;
}

bool KartenInfoSuche::sucheMeldung(const KartenInfoLage& lage, const MeldungsListe& meldungen,
                                   KartenInfoStand& stand) const {
  double best = kKeinAbstand;
  int nummer = 0;
  const auto pruefe = [&](double lon, double lat, int i) {
    const QPointF p = lage.koordZuBild(lon, lat);
    const double d = SystemAPI::EbenerAbstand(lage.zeiger.x(), static_cast<float>(lage.zeiger.y()),
                                              static_cast<float>(p.x()), static_cast<float>(p.y()));
    if (d < best) {
      best = d;
      nummer = i;
    }
  };
  for (int i = 1; i <= meldungen.MeldungsAnzahl(); ++i) {
    const Meldung& m = meldungen[i];
    pruefe(m.Lon1, m.Lat1, i);
    if (m.Lon2 > 0) pruefe(m.Lon2, m.Lat2, i);
  }
  // With s = 1 an end must lie closer than 10.2. This radius is in pixels, that of suchePoi in
  // coordinate units.
  if (nummer == 0 || best >= 0.2 * lage.s + 10) return false;
  stand.KartenInfoText = meldungen[nummer].Title;
  stand.tag = QString::number(nummer);
  stand.eintrag5 = stand.eintrag7 = true;
  stand.eintrag6 = false;
  stand.adresse.clear();
  stand.KartenInfoPunkt = lage.bildZuKoord(lage.zeiger - QPointF(0, 0.05 * lage.s));
  return true;
}

KartenInfoFund KartenInfoSuche::Timer_MapInfo(const KartenInfoLage& lage, const MeldungsListe& meldungen,
                                              KartenInfoStand& stand) {
  log_.checkpoint(0, QStringLiteral(" / Start MapInfo"));
  KartenInfoFund fund = KartenInfoFund::Nichts;
  try {
    Treffer t;
    // Window y grows downwards, so POIs are searched 0.12 * s pixels below the pointer;
    // sucheMeldung measures from the pointer itself.
    t.zeiger = lage.bildZuKoord(lage.zeiger + QPointF(0, 0.12 * lage.s));
    bool gefunden = false;
    bool osm = false;
    if (lage.garminAktiv && lage.garminLevel >= 0 && lage.garminLevel <= 15) {
      gefunden = suchePoi(lage, QDir(lage.programmPfad).filePath(QStringLiteral("Maps/Garmin/GarminCache.tmp")),
                          lage.garminPasswort,
                          QStringLiteral("POIData_%1").arg(lage.garminLevel, 2, 10, QLatin1Char('0')), t);
    }
    if (!gefunden && lage.osmAktiv) {
      gefunden = suchePoi(lage, QDir(lage.programmPfad).filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")), QString(),
                          QStringLiteral("POIData"), t);
      osm = gefunden;
    }
    if (gefunden) {
      // Format 'f' writes large ids in full, where the default format would turn 5000000000 into
      // "5e+09".
      const QString tag = QString::number(t.nodeId, 'f', 0);
      if (tag == stand.tag) {
        fund = KartenInfoFund::DerselbePoi;
      } else {
        const QString name = osm ? osmPoiName(t.name, lage.sprachName) : t.name;
        log_.checkpoint(0, QStringLiteral(" / Found MapInfo :") + name);
        QString adresse;
        // This can throw, so it has to finish before the first write to stand.
        const QString text = t.info.isEmpty() ? QString() : uebersetze(lage, t.info, adresse);
        stand.KartenInfoText = name + text;
        stand.KartenInfoPunkt = QPointF(t.lon, t.lat);
        stand.adresse = adresse;
        stand.eintrag5 = stand.eintrag7 = true;
        stand.eintrag6 = !adresse.isEmpty();
        stand.tag = tag;
        fund = KartenInfoFund::Poi;
      }
    } else if (sucheMeldung(lage, meldungen, stand)) {
      fund = KartenInfoFund::Meldung;
    } else {
      stand.KartenInfoText.clear();
      stand.tag.clear();
      stand.adresse.clear();
      stand.eintrag5 = stand.eintrag6 = stand.eintrag7 = false;
    }
  } catch (const VbError& e) {
    log_.checkpoint(e.number(), QStringLiteral(" / Ende MapInfo"));
    // An error in the Garmin cache also ends up here, so the OSM cache is not tried in that pass.
    return KartenInfoFund::Fehler;
  }
  log_.checkpoint(0, QStringLiteral(" / Ende MapInfo"));
  return fund;
}

}  // namespace korvian

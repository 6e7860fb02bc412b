/*
 * Matches the vehicle's position to a segment of the stored route, derives the pending and the
 * next manoeuvre and the remaining time and distance from it, and draws the remaining route with
 * the vehicle on top. Each drawing of StandortEbene calls RoutenFolge::folge, which streams the
 * table rows from the current point on through zeile; the state of one such pass lives in Lauf,
 * what must last until the next look in NaviStatusRec and restRoute_. Leaving the route ends
 * guidance through the druecken_ callback.
 */
#include "main/mapwindow/guidance/routen_folge.h"

#include "common/geo/distance.h"
#include "common/geo/navigation.h"
#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"
#include "main/mapwindow/vector_drawing/strassen_apostroph.h"
#include "main/shell/gps_values/gps_fix.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace korvian {
namespace {

constexpr double kMinutenProTag = 24 * 60;

// Plane distance of the position from the segment, all in 1/100000 degree. Measured from the
// position so that single precision keeps its digits.
float abstand(double vonLon, double vonLat, double bisLon, double bisLat, double lon, double lat) {
  using Navigation::PunktXY;
  const PunktXY a{static_cast<float>(vonLon - lon), static_cast<float>(vonLat - lat)};
  const PunktXY b{static_cast<float>(bisLon - lon), static_cast<float>(bisLat - lat)};
  return Navigation::AbstandZurStrecke(a, b, PunktXY{}, true);
}

// Takes latitude before longitude, the other way round than folge and abstand; the target is in
// 1/100000 degree, the start in degrees.
double km(double lat, double lon, qint32 zielLat, qint32 zielLon) {
  return SystemAPI::Entfernung(lat, lon, zielLat / 100000.0, zielLon / 100000.0);
}

}  // namespace

NavLeser navTabelle(const QString& programmPfad) {
  const QString pfad = QDir(programmPfad).filePath(QStringLiteral("Maps/OSM/OSMCache.tmp"));
  // The path is captured by value and the database is opened and closed within each read, so the
  // reader holds no handle between looks and notices a cache file that appears later.
  return [pfad](qint32 abPunkt, const std::function<void(const NavPunkt&)>& zeile) {
    if (!QFileInfo::exists(pfad)) return false;
    dao::Database db = dao::DBEngine::instance().OpenDatabase(pfad, false, true);
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT * FROM [Nav] WHERE (Number>=?) AND (Status=1 OR Status=2) ORDER BY [Number]"),
        dao::dbOpenForwardOnly, 0, {abPunkt});
    const auto text = [&rs](const char* name) { return rs.Fields(QString::fromLatin1(name)).Value().toString(); };
    for (; !rs.Eof(); rs.MoveNext()) {
      NavPunkt p;
      p.Number = rs.Fields(QStringLiteral("Number")).toInt();
      p.Lon = rs.Fields(QStringLiteral("Lon")).toInt();
      p.Lat = rs.Fields(QStringLiteral("Lat")).toInt();
      p.NodeID = rs.Fields(QStringLiteral("NodeID")).toDouble();
      p.TypID = rs.Fields(QStringLiteral("TypID")).toInt();
      p.StreetID = text("StreetID");
      p.Strasse = mitApostroph(text("Strasse"));
      p.PTime = rs.Fields(QStringLiteral("PTime")).toDouble();
      p.PDist = rs.Fields(QStringLiteral("PDist")).toDouble();
      p.Status = rs.Fields(QStringLiteral("Status")).toInt();
      p.Winkel = rs.Fields(QStringLiteral("Winkel")).toInt();
      p.Schild = text("Schild");
      // A NULL leaves the optional empty, which is how zeile tells a row without a manoeuvre from
      // one with an instruction.
      if (!rs.Fields(QStringLiteral("Anweisung")).IsNull()) p.Anweisung = mitApostroph(text("Anweisung"));
      zeile(p);
    }
    rs.Close();
    db.Close();
    return true;
  };
}

void fuelleAktStrasse(AktStrasseRec& strasse, const NavPunkt& zeile) {
  const QString typ = QString::number(zeile.TypID);
  int tempo = typ.mid(3, 2).toInt();
  // Two digits cannot hold limits from 100 up, so 10 to 19 stand for 100 to 190: TypID 421130000
  // has the digits 13 and gives 130, while 301500000 gives 50 unchanged.
  if (tempo >= 10 && tempo <= 19) tempo *= 10;
  strasse.Tempo = tempo;
  strasse.Name = zeile.Strasse;
  strasse.TempoZiffer = static_cast<quint8>(zeile.StreetID.right(1).toInt());
  const int klasse = typ.left(2).toInt();
  strasse.Art = (klasse == 42 || klasse == 48) ? 1 : (klasse == 45 || klasse == 46) ? 2 : 0;
}

// What tells one manoeuvre from another: its node, or for a row without a node (the
// destination) its number, negated.
double anweisungsKennung(const NavPunkt& z) { return z.NodeID > 0 ? z.NodeID : -z.Number; }

// State of one pass over the rows. Phase 0 looks for a segment within kGrenze, phase 1 has one and
// still accepts nearer ones, phase 2 collects everything behind it. vonLon and vonLat hold the
// previous row's point, the start of the segment that the current row ends.
struct RoutenFolge::Lauf {
  int phase = 0;
  float best = kGrenze;
  bool phase2 = false;
  bool strasseGefuellt = false;
  int zeilen = 0;
  double restStunden = 0;
  double restKm = 0;
  std::optional<double> merkKennung;
  double vonLon = 0;
  double vonLat = 0;
};

void RoutenFolge::nimmAnweisung(Lauf& lauf, const NavPunkt& z, double entfernung, double tageskm) {
  navi_.Anweisung = *z.Anweisung;
  navi_.AnweisungEntf = static_cast<float>(entfernung);
  navi_.AnweisungTypID = z.TypID;
  navi_.KmAnweisung = static_cast<float>(tageskm);
  navi_.AnweisungPunkt = z.Number;
  navi_.Winkel = z.Winkel;
  navi_.Schild = z.Schild;
  // Kept in lauf and not yet in navi_, because zeile still compares further rows with the
  // manoeuvre of the previous look and folge needs the old value to detect a change.
  lauf.merkKennung = anweisungsKennung(z);
}

// Handles one row in route order. Up to the nearest segment the row is the end of a candidate
// segment; after that it extends the remaining route.
void RoutenFolge::zeile(Lauf& lauf, const NavPunkt& z, double lon, double lat, double tageskm) {
  ++lauf.zeilen;
  const auto strasse = [&] {
    if (z.Status == 1 && !lauf.strasseGefuellt) {
      fuelleAktStrasse(strasse_, z);
      lauf.strasseGefuellt = true;
    }
  };
  if (lauf.phase < 2) {
    const double vonLon = lauf.vonLon, vonLat = lauf.vonLat;
    lauf.vonLon = z.Lon;
    lauf.vonLat = z.Lat;
    // Point 1 has no segment before it; its coordinates were stored just above as the start of the
    // segment to point 2.
    if (z.Number <= 1) return;
    const float d = abstand(vonLon, vonLat, z.Lon, z.Lat, lon * 100000, lat * 100000);
    // With equal distances the later segment wins, so a vehicle level with a shared point already
    // counts as being on the segment ahead.
    if (d <= lauf.best) {
      lauf.best = d;
      lauf.phase = 1;
      navi_.Punkt = z.Number;
      navi_.VorpunktLon = static_cast<qint32>(std::lround(vonLon));
      navi_.VorpunktLat = static_cast<qint32>(std::lround(vonLat));
      navi_.PunktLon = z.Lon;
      navi_.PunktLat = z.Lat;
      navi_.Abstand = d;
      strasse();
      if (z.Anweisung) {
        // The text was cleared before the pass, so the first instruction met becomes the pending
        // one. The distance here is the direct one to the segment's end; in phase 2 it is summed
        // along the route.
        if (anweisungsKennung(z) == navi_.AnweisungNodeID || navi_.Anweisung.isEmpty()) {
          nimmAnweisung(lauf, z, km(lat, lon, z.Lat, z.Lon), tageskm);
        } else if (navi_.NaechsteAnweisung.isEmpty()) {
          navi_.NaechsteAnweisung = *z.Anweisung;
          navi_.NaechsterWinkel = z.Winkel;
          navi_.NaechsteEntf = static_cast<float>(km(lat, lon, z.Lat, z.Lon));
        }
      }
      return;
    }
    // Nothing within kGrenze so far: go on searching, the vehicle may be on a later segment.
    if (lauf.phase == 0) return;
    // The nearest segment lies behind: collect the rest of the route from here.
    lauf.phase = 2;
    // The search ends with the first segment farther away than the best, so a route that returns
    // to this place later cannot draw the match forward. The row that ends the search is itself
    // part of the rest and runs on into the code below.
    lauf.phase2 = true;
    restRoute_ = {QPointF(lon, lat), QPointF(navi_.PunktLon / 100000.0, navi_.PunktLat / 100000.0)};
    // The rest starts with the direct distance to the end of the current segment; each later row
    // adds its own PDist.
    lauf.restKm = km(lat, lon, navi_.PunktLat, navi_.PunktLon);
  }
  restRoute_.emplace_back(z.Lon / 100000.0, z.Lat / 100000.0);
  lauf.restStunden += z.PTime;
  lauf.restKm += z.PDist;
  strasse();
  if (!z.Anweisung) return;
  if (navi_.Anweisung.isEmpty()) {
    nimmAnweisung(lauf, z, lauf.restKm, tageskm);
  } else if (navi_.NaechsteAnweisung.isEmpty()) {
    navi_.NaechsteAnweisung = *z.Anweisung;
    navi_.NaechsterWinkel = z.Winkel;
    navi_.NaechsteEntf = static_cast<float>(lauf.restKm);
  }
}

bool RoutenFolge::folge(double lon, double lat, double tageskm) {
  if (navi_.Fuehrung != 3 && navi_.Fuehrung != 2) return false;
  // Without a current point, or while NeueDaten is still set, the value is made to differ by 5,
  // which forces a read. Otherwise the table is read only when the distance to the stored segment
  // rounds to another whole unit.
  const float jetzt = navi_.Punkt >= 1 && navi_.NeueDaten == 0
                          ? abstand(navi_.VorpunktLon, navi_.VorpunktLat, navi_.PunktLon, navi_.PunktLat,
                                    lon * 100000, lat * 100000)
                          : navi_.Abstand - 5;
  if (CLng(jetzt) == CLng(navi_.Abstand)) return false;

  Lauf lauf;
  // The read begins with the current point, whose predecessor is not among the rows; the stored
  // one supplies the start of that first segment.
  lauf.vonLon = navi_.VorpunktLon;
  lauf.vonLat = navi_.VorpunktLat;
  navi_.Anweisung.clear();
  navi_.NaechsteAnweisung.clear();
  std::vector<QPointF> vorher;
  // Empties restRoute_ for the pass and keeps the old route, which is put back if the table yields
  // no rows.
  restRoute_.swap(vorher);
  const bool gelesen = leser_(navi_.Punkt, [&](const NavPunkt& z) { zeile(lauf, z, lon, lat, tageskm); });
  if (!gelesen || lauf.zeilen == 0) {
    restRoute_.swap(vorher);
    return false;
  }
  // Another manoeuvre begins its announcements at stage 0; the same one keeps its stage although
  // its fields were written anew.
  if (lauf.merkKennung && *lauf.merkKennung != navi_.AnweisungNodeID) {
    navi_.AnweisungNodeID = *lauf.merkKennung;
    navi_.Ansagestufe = 0;
  }
  // No segment came within kGrenze. Neuberechnung is set before the callback so that it can see
  // the reason, and Punkt 0 makes the next pass start at the beginning of the route.
  if (lauf.best == kGrenze && !lauf.phase2) {
    navi_.VorpunktLat = 0;
    navi_.VorpunktLon = 0;
    navi_.Anweisung.clear();
    navi_.KmAnweisung = 0;
    navi_.Neuberechnung = 3;
    druecken_();
    navi_.Punkt = 0;
  } else if (navi_.Punkt > 0 && navi_.Fuehrung == 3) {
    // Whole minutes as a fraction of a day: 0.03 h are 1.8 minutes, rounded to 2, stored as
    // 2/1440. On the last segment no row reaches phase 2, so time and distance are both 0.
    navi_.RestZeit = CInt(60 * lauf.restStunden) / kMinutenProTag;
    navi_.RestKm = static_cast<float>(lauf.restKm);
    navi_.NeueDaten = -1;
  }
  return true;
}

bool StandortEbene::zeichne(KartenMalKontext& k) {
  const BildPunkt p = k.ansicht.KoordZuBild(static_cast<float>(lage_.fix.Laenge), static_cast<float>(lage_.fix.Breite),
                                            BildModus::Fensterpixel);
  const QPointF fahrzeug(p.x, p.y);
  // A VbError from reading the route is only logged, so the vehicle is still drawn.
  try {
    const bool gelesen = folge_.folge(lage_.fix.Laenge, lage_.fix.Breite, lage_.fix.Tageskm);
    if (lage_.navi.Fuehrung == 3 || lage_.navi.Fuehrung == 2) zeichneRoute(k, gelesen, fahrzeug);
  } catch (const VbError& e) {
    log_.DebugAusgabe({}, QStringLiteral("ShowStandort: ") + e.description());
  }
  zeichneFahrzeug(k, fahrzeug);
  return true;
}

void StandortEbene::zeichneRoute(KartenMalKontext& k, bool gelesen, QPointF fahrzeug) {
  const std::vector<QPointF>& rest = folge_.RestRoute();
  if (rest.size() < (gelesen ? 2u : 3u)) return;
  size_t n = rest.size();
  // An interim route is drawn without its last point.
  if (lage_.navi.Fuehrung == 2) --n;
  QPolygonF linie;
  linie << fahrzeug;
  // Starts at 1 because element 0 is the position of the last read, which may be old; the line
  // begins at the present vehicle position instead.
  for (size_t i = 1; i < n; ++i) {
    const BildPunkt b = k.ansicht.KoordZuBild(static_cast<float>(rest[i].x()), static_cast<float>(rest[i].y()),
                                              BildModus::Fensterpixel);
    linie << QPointF(b.x, b.y);
  }
  k.maler.save();
  k.maler.setPen(QPen(QColor(20, 20, 200, 0x6F), 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  k.maler.setBrush(Qt::NoBrush);
  k.maler.drawPolyline(linie);
  k.maler.restore();
}

void StandortEbene::zeichneFahrzeug(KartenMalKontext& k, QPointF fahrzeug) {
  if (lage_.symbol.isNull()) return;
  double winkel = lage_.fix.Richtung;
  // Drehwinkel is in radians; the full turn taken off does not change the direction drawn.
  if (lage_.drehen && lage_.drehen()) winkel += k.ansicht.Drehwinkel * 180 / Navigation::kPi - 360;
  // Both branches meet at 75, where 75 / 1.5 is 50. The size value 3 gives exactly this base, 6
  // would give twice as much.
  const double basis = k.symbolMass > 75 ? k.symbolMass / 1.5 : 50;
  const int wert = lage_.symbolWert ? lage_.symbolWert() : 3;
  const double groesse = std::floor(wert * basis / 3);
  k.maler.save();
  // Moving the origin first makes the rotation turn the symbol about its own centre, which lies on
  // the vehicle.
  k.maler.translate(fahrzeug);
  k.maler.rotate(winkel);
  k.maler.drawImage(QRectF(-groesse / 2, -groesse / 2, groesse, groesse), lage_.symbol);
  k.maler.restore();
}

}  // namespace korvian

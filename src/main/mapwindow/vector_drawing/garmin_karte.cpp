/*
 * Draws a Garmin cache database in the steps of a VektorLesung. vorbereiten() picks the cached
 * level first, and its number names the tables that orte(), wege() and pois() then read. Places
 * and finished ways go to the drawer `z_`, while wege() also feeds the points to `strasse_`, which
 * tracks the current street. GarminKarte opens the database, creates one such run per drawing and
 * decides what happens after an error on opening.
 */
#include "main/mapwindow/vector_drawing/garmin_karte.h"

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "garmin/server/garmin_settings.h"
#include "main/mapwindow/vector_drawing/akt_strasse.h"
#include "main/mapwindow/vector_drawing/garmin_typ.h"
#include "main/mapwindow/vector_drawing/strassen_apostroph.h"
#include "main/mapwindow/vector_drawing/vektor_quelle.h"
#include "main/mapwindow/vector_drawing/vektor_zeichner.h"
#include "main/shell/notices/notice_sink.h"

#include <QDir>

#include <cmath>
#include <optional>
#include <utility>

namespace korvian {

namespace {

// The level is padded to two digits: "Nodes_" and 3 give "[Nodes_03]".
QString tabelle(const char* vorsatz, int level) {
  return QStringLiteral("[%1%2]").arg(QLatin1String(vorsatz)).arg(level, 2, 10, QLatin1Char('0'));
}

// One run of ZeichneGarmin over an open cache.
class GarminZeichnung final : public VektorLesung {
 public:
  // Ways and places are read within the box made here from the visible box and `drehen`.
  GarminZeichnung(const VektorLauf& lauf, GarminKarte::Dienste d)
      : VektorLesung(lauf, garminAbfrageBox(lauf.kontext.ansicht.SichtBox, lauf.kontext.ansicht.drehen)), d_(d),
        fehler_(d.hinweise, QStringLiteral("Garmin Error -> ")) {}

  // Finds the level to draw: false when none is cached.
  bool vorbereiten() override { return datenLevel().has_value(); }
  void orte() override;
  void wege() override;
  void pois() override;
  // Handler B.
  bool weiterNach(const VbError& e) override;

 private:
  enum class Durchgang { Strassen, Wege, Gebaeude };
  // The level to draw, if any is cached.
  std::optional<int> datenLevel();
  void durchgang(Durchgang art);
  // Appends the points of a way from point `ab` on, in the order of its index.
  void lueckeFuellen(VektorWeg& weg, qint64 ab);
  QString indexKlausel() const {
    return QStringLiteral("(LonIndex between ? and ?) and (LatIndex between ? and ?)");
  }
  QVariantList indexWerte() const {
    // The index columns hold thousandths of the coordinates, so 1499 becomes 1 and 1500 becomes 2.
    // Rounding keeps the order, so a point inside the box, indexed alike, stays between the
    // rounded bounds; the exact box condition then does the fine selection.
    const auto idx = [](qint64 v) { return std::llround(static_cast<double>(v) / 1000); };
    return {idx(box_.west), idx(box_.ost), idx(box_.nord), idx(box_.sued)};
  }

  // Holds references, so the services must outlive the run.
  GarminKarte::Dienste d_;
  FehlerHinweise fehler_;
  // Set by datenLevel(). It names the tables of the later queries, so vorbereiten() must have
  // answered true before them.
  int level_ = 0;
};

// Ascending order makes the first row the lowest matching level. With a wanted level of 2 and
// subdivisions of levels 1, 3 and 4 around the centre, 3 is taken. Only if no such row exists does
// the second query take the lowest level below 2, without testing the centre.
std::optional<int> GarminZeichnung::datenLevel() {
  const int l = d_.stufen[static_cast<size_t>(std::clamp(k_.ansicht.ZoomStufe, 0, 15))];
  const KoordPaar& m = k_.ansicht.SichtBox.mitte;
  // The centre between the corners, which a subdivision may store in either order.
  const QString zwischen = QStringLiteral("((%1<=? AND %2>=?) OR (%2<=? AND %1>=?))");
  const qint64 cx = std::llround(m.lon);
  const qint64 cy = std::llround(m.lat);
  dao::Recordset ueber = db_.OpenRecordset(
      QStringLiteral("SELECT * FROM [SubLevelCache] WHERE Level>=? AND ") +
          zwischen.arg(QStringLiteral("TopLon"), QStringLiteral("BotLon")) + QStringLiteral(" AND ") +
          zwischen.arg(QStringLiteral("TopLat"), QStringLiteral("BotLat")) + QStringLiteral(" ORDER BY [Level]"),
      dao::dbOpenForwardOnly, 0, {l, cx, cx, cx, cx, cy, cy, cy, cy});
  if (!ueber.Eof()) return level_ = ueber.Fields(QStringLiteral("Level")).toInt();
  dao::Recordset unter = db_.OpenRecordset(QStringLiteral("SELECT * FROM [SubLevelCache] WHERE Level<? ORDER BY [Level]"),
                                           dao::dbOpenForwardOnly, 0, {l});
  if (!unter.Eof()) return level_ = unter.Fields(QStringLiteral("Level")).toInt();
  return std::nullopt;
}

void GarminZeichnung::orte() {
  const int zoom = z_.zoom();
  dao::Recordset rs = db_.OpenRecordset(
      QStringLiteral("SELECT * FROM %1 WHERE Level<=? AND ").arg(tabelle("Nodes_", level_)) + boxKlausel(),
      dao::dbOpenForwardOnly, 0, QVariantList{zoom} + abfrageBox());
  if (lage_.debugModus) d_.log.DebugAusgabe({}, QStringLiteral("SHOW Garmin Cities: %1 / DB: True").arg(zoom));
  for (; !rs.Eof(); rs.MoveNext()) {
    const std::optional<OrtsZeile> o = ortsZeile(rs);
    if (!o) continue;
    const int typ = rs.Fields(QStringLiteral("TypID")).toInt();
    const int l = rs.Fields(QStringLiteral("Level")).toInt();
    if (garminOrtAusgelassen(typ, l, zoom)) continue;
    const std::optional<float> groesse = garminOrtGroesse(z_.symbolMass(), typ, l, zoom);
    if (!groesse) continue;
    VektorOrt ort;
    ort.pixel = pixel_(o->lon, o->lat);
    // In debug mode the type and level follow the name, as in "Ort 1 (3000/1)".
    ort.text = lage_.debugModus ? QStringLiteral("%1 (%2/%3)").arg(o->name).arg(typ).arg(l) : o->name;
    ort.groesse = *groesse;
    ort.stufe = l;
    ort.farbe = garminOrtFarbe(typ, zoom);
    ort.punkt = garminOrtPunkt(typ);
    ort.hausnummer = typ == 20;
    z_.merkeOrt(std::move(ort));
  }
}

void GarminZeichnung::wege() {
  if (lage_.debugModus) {
    d_.log.DebugAusgabe({}, QStringLiteral("SHOW Garmin Streets: %1 / DB: False").arg(level_));
  }
  durchgang(Durchgang::Strassen);
  if (lage_.garminWege && z_.zoom() >= 13) durchgang(Durchgang::Wege);
  if (lage_.garminGebaeude && z_.zoom() >= 15) durchgang(Durchgang::Gebaeude);
}

// The rows come sorted by type, way and point number, so a change of WayID closes the way
// collected so far. Name, type and style are taken from the first row of a way and hold for its
// other points.
void GarminZeichnung::durchgang(Durchgang art) {
  const bool strassen = art == Durchgang::Strassen;
  const char* vorsatz = strassen ? "Streets_" : art == Durchgang::Wege ? "Paths_" : "Buildings_";
  QString sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(tabelle(vorsatz, level_)) + indexKlausel();
  QVariantList werte = indexWerte();
  if (strassen) {
    sql += QStringLiteral(" AND Level<=?");
    // Below system mode 2 streets of one level more are read: at zoom 13 up to level 14. The value
    // must be appended here, between the index and box values, to match the order of the
    // placeholders.
    werte << z_.zoom() + (lage_.systemMode < 2 ? 1 : 0);
  }
  sql += QStringLiteral(" AND ") + boxKlausel() + QStringLiteral(" ORDER BY [TYPID],[WayID],[POINTNR]");
  dao::Recordset rs = db_.OpenRecordset(sql, dao::dbOpenSnapshot, 0, werte + abfrageBox());
  const int zoom = z_.zoom();
  VektorWeg weg;
  OsmStil stil;
  bool neu = true;
  bool gefuellt = false;
  qint64 vorherWay = -1;
  qint64 letzteNr = 0;
  KoordPaar vorher;
  const auto fertig = [&](bool letzter) {
    // A street read one level ahead of the zoom gets width 1. Paths and buildings carry levels 13
    // and 15, and their passes start at those zooms, so their width comes from stiftBreite().
    weg.breite = zoom < weg.level ? 1 : stiftBreite(z_.symbolMass(), weg.level, -1, zoom, 1);
    z_.wegFertig(weg, stil, letzter, strasse_);
  };
  for (; !rs.Eof(); rs.MoveNext()) {
    const qint64 wayId = rs.Fields(QStringLiteral("WayID")).toLongLong();
    if (wayId != vorherWay) {
      if (weg.punkte.size() > 1) fertig(false);
      weg.punkte.clear();
      neu = true;
      gefuellt = false;
      letzteNr = 0;
    }
    vorherWay = wayId;
    if (gefuellt) continue;
    if (neu) {
      neu = false;
      weg.wayId = wayId;
      weg.typId = rs.Fields(QStringLiteral("TypID")).toLongLong();
      weg.typ = osmTyp(weg.typId);
      weg.merkmale = Strassenmerkmale{};
      weg.merkmale.grad = garminGrad(weg.typId);
      weg.level = strassen ? rs.Fields(QStringLiteral("Level")).toInt() : art == Durchgang::Wege ? 13 : 15;
      weg.name = mitApostroph(rs.Fields(QStringLiteral("Name")).toString());
      weg.nummer.clear();
      // A leading bar marks a name with a number: "|Hauptstrasse|12" splits into an empty part,
      // the name and "12". Without a third part the number is empty.
      if (weg.name.startsWith(QLatin1Char('|'))) {
        const QStringList teile = weg.name.split(QLatin1Char('|'));
        weg.name = teile.value(1);
        weg.nummer = teile.value(2);
      }
      stil = garminStil(weg.typ);
    }
    const KoordPaar roh{rs.Fields(QStringLiteral("Lon")).toDouble(), rs.Fields(QStringLiteral("Lat")).toDouble()};
    // `vorher` may still be the last point of another way. The list of points is emptied at each
    // new way, so requiring a point in it keeps a segment from joining two ways.
    if (strassen && strasse_.rec.Abstand > 5 && !weg.punkte.empty() &&
        strasse_.pruefe(vorher, roh, referenz_, weg.typ.klasse, wayId, weg.typ.tempo, 0)) {
      strasse_.rec.Name = weg.name.isEmpty() ? weg.nummer : weg.name;
    }
    if (wayId == strasse_.rec.WayID) strasse_.punkt(roh);
    vorher = roh;
    if (!zeigt(stil.schalter)) continue;
    ++gelesen_;
    const qint64 nr = rs.Fields(QStringLiteral("PointNr")).toLongLong();
    const int klasse = weg.typ.klasse;
    // The box query leaves out points beyond the box, which would cut off part of these shapes. If
    // the first row is point 7, then 7 > 0 + 1 and the way is read from point 1; after point 3 it
    // would go on from 4. The filling runs to the way's end, so its remaining rows are skipped.
    if (strassen && (klasse == 60 || klasse == 62 || klasse == 80) && nr > letzteNr + 1) {
      lueckeFuellen(weg, letzteNr + 1);
      gefuellt = true;
      continue;
    }
    const QPointF p = pixel_(roh.lon, roh.lat);
    weg.punkte.push_back({static_cast<float>(p.x()), static_cast<float>(p.y())});
    erweitere(k_.datenBox, roh.lon, roh.lat);
    letzteNr = nr;
  }
  // The loop closes a way only when the next begins, so the last one is still open here.
  if (weg.punkte.size() > 1) fertig(true);
}

void GarminZeichnung::lueckeFuellen(VektorWeg& weg, qint64 ab) {
  // A table is opened by its bare name, so the brackets of tabelle() are cut off.
  dao::Recordset t = db_.OpenRecordset(tabelle("Streets_", level_).mid(1).chopped(1), dao::dbOpenTable);
  t.setIndex(QStringLiteral("SortName"));
  // Seek needs an exact match on type, way and point number. If point `ab` is not stored, nothing
  // is added and the way keeps the points it has.
  t.Seek(QStringLiteral("="), {weg.typId, weg.wayId, ab});
  if (t.NoMatch()) return;
  for (; !t.Eof() && t.Fields(QStringLiteral("WayID")).toLongLong() == weg.wayId; t.MoveNext()) {
    const QPointF p = pixel_(t.Fields(QStringLiteral("Lon")).toDouble(), t.Fields(QStringLiteral("Lat")).toDouble());
    weg.punkte.push_back({static_cast<float>(p.x()), static_cast<float>(p.y())});
  }
}

// Uses the visible box for the condition, not the query box of places and ways.
void GarminZeichnung::pois() {
  zeichnePois(db_.OpenRecordset(QStringLiteral("SELECT * FROM %1 Where POIID>0 AND ").arg(tabelle("POIData_", level_)) +
                                    boxKlausel(),
                                dao::dbOpenForwardOnly, 0, sichtWerte(k_.ansicht.SichtBox)),
              z_, d_.pois, lage_.deutsch, pixel_);
}

// Errors 3061 and 91, or a server that is not OK, answer false without a notice or log line; other
// errors are reported and answer true.
bool GarminZeichnung::weiterNach(const VbError& e) {
  if (e.number() == 3061 || e.number() == 91 || !d_.server.GarminOK()) return false;
  fehler_.melde(e.number(), e.description());
  d_.log.DebugAusgabe({}, QStringLiteral("SHOW Garmin Exit Err: %1 / %2").arg(e.number()).arg(e.description()));
  return true;
}

}  // namespace

QString GarminKarte::cachePfad(const QString& programmPfad) {
  return QDir(programmPfad).filePath(QStringLiteral("Maps/Garmin/GarminCache.tmp"));
}

dao::Database GarminKarte::oeffne(const QString& pfad) {
  // Opened shared and read-only.
  return dao::DBEngine::instance().OpenDatabase(pfad, false, true,
                                                QStringLiteral(";PWD=") + garmin::garminDatabasePassword());
}

// The state of the server is tested first: at FileReady 1 the error is logged and shown, and the
// state stays as it is. Otherwise a database that did not open, or error 91, sets FileReady to 0.
// Only an error with the database open, other than 91, answers true.
bool GarminKarte::weiterNachOeffnen(const VbError& e, bool offen, const VektorLage&) {
  if (d_.server.FileReady() == 1) {
    d_.log.DebugAusgabe({}, QStringLiteral("SHOW Garmin Err: %1 / %2 / FileReady").arg(e.number()).arg(e.description()));
    d_.hinweise.Hinweis(QStringLiteral("Garmin Exit -> %1(%2)").arg(e.description()).arg(e.number()), 0, true, 120);
    return false;
  }
  if (!offen || e.number() == 91) {
    d_.log.DebugAusgabe({}, QStringLiteral("SHOW Garmin Err: %1 / %2").arg(e.number()).arg(e.description()));
    d_.server.setFileReady(0);
    return false;
  }
  return true;
}

std::unique_ptr<VektorLesung> GarminKarte::lesung(const VektorLauf& lauf) {
  return std::make_unique<GarminZeichnung>(lauf, d_);
}

}  // namespace korvian

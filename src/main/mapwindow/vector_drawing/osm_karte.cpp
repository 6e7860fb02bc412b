/*
 * Reads places, ways and points of interest from the opened OSM cache and hands them to the vector
 * renderer. OsmKarte opens the database and notes the time, then lesung creates an OsmZeichnung
 * for one drawing. Its wege goes through the level tables, joins consecutive records into ways,
 * looks up names in the Ways table and tracks the road near the reference point in strasse_. An
 * error inside a level step goes to weiterNach, one elsewhere in wege to the cache handler. The
 * record counts decide afterwards whether a refill is requested and whether the drawing suffices.
 */
#include "main/mapwindow/vector_drawing/osm_karte.h"

#include "common/run/clock.h"
#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/vector_drawing/akt_strasse.h"
#include "main/shell/notices/notice_sink.h"
#include "main/mapwindow/vector_drawing/strassen_apostroph.h"
#include "main/mapwindow/vector_drawing/vektor_beschriftung.h"
#include "main/mapwindow/vector_drawing/vektor_quelle.h"
#include "main/mapwindow/vector_drawing/vektor_zeichner.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace korvian {

namespace {

// The surface note of a track in the German language file, by grade.
QString feldwegBelag(int grad) {
  switch (grad) {
    case 0:
    case 1:
      return QStringLiteral(" (Befestigter Weg - Asphalt) ");
    case 2:
      return QStringLiteral(" (Befestigter Weg - Schotter) ");
    case 3:
      return QStringLiteral(" (Feinschotter-, Sand- oder Erdweg)");
    case 4:
      return QStringLiteral(" (Unbefestigter Weg - Pflanzenwuchs in Spurmitte)");
    case 5:
      return QStringLiteral(" (Unbefestigter Weg - schwer erkennbar)");
    default:
      return {};
  }
}

// Handler A: false ends the drawing.
bool weiterNachCacheFehler(const OsmKarte::Dienste& d, const VbError& e, bool offen, bool debugModus) {
  // If the server reports the cache as closed, the drawing ends with a notice. Otherwise it ends
  // quietly when this database is not open or the error is 91, and goes on after other errors.
  if (d.server.OSMCacheOpen() == 0) {
    if (debugModus) {
      d.log.DebugAusgabe({}, QStringLiteral("SHOW OSM Err: %1 / %2").arg(e.number()).arg(e.description()));
    }
    d.hinweise.Hinweis(QStringLiteral("OSM Exit -> %1(%2)").arg(e.description()).arg(e.number()), 0, true, 120);
    return false;
  }
  if (!offen || e.number() == 91) {
    d.server.OSMDBCache(false);
    return false;
  }
  return true;
}

struct Strasse {
  QString name;
  QString nummer;
  Strassenmerkmale merkmale;
};

// One run of ZeichneOSM over an open cache.
class OsmZeichnung final : public VektorLesung {
 public:
  OsmZeichnung(const VektorLauf& lauf, OsmKarte::Dienste d, qint64 beginnMs)
      : VektorLesung(lauf, korvian::abfrageBox(lauf.kontext.ansicht.SichtBox, lauf.kontext.ansicht.drehen)), d_(d),
        beginnMs_(beginnMs), fehler_(d.hinweise, QStringLiteral("OSM Error -> ")) {}

  void orte() override;
  void wege() override;
  void pois() override;
  // Handler D.
  bool weiterNach(const VbError& e) override;
  // Handler A: the errors of a level go to handler D, the others end the drawing as those of the
  // cache do.
  bool weiterNachWegen(const VbError& e) override {
    return weiterNachCacheFehler(d_, e, db_.IsOpen(), lage_.debugModus);
  }
  void nachSchritten() override;
  bool reicht() const override;

 private:
  void level(int level, int startLevel);
  void fertig(VektorWeg& weg, int startLevel, bool letzterDerTabelle);
  Strasse suche(qint64 wayId, int klasse);
  void nameErgaenzen();

  OsmKarte::Dienste d_;
  qint64 beginnMs_;
  FehlerHinweise fehler_;
  qint64 wegeGelesen_ = 0;  // way records
  dao::Recordset ways_;
  OsmStil stil_;
  int letzteKlasse_ = 0;
};

void OsmZeichnung::orte() {
  const int zoom = z_.zoom();
  const int stufe = hoechsteOrtsstufe(zoom, k_.ansicht.aktuelleKarte().Diagonale, lage_.hausnummern);
  // The placeholder for Level comes first in the text, so stufe has to precede the box values in
  // the parameter list.
  dao::Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT * FROM [Nodes] WHERE Level<=? AND ") + boxKlausel(),
                                        dao::dbOpenForwardOnly, 0, QVariantList{stufe} + abfrageBox());
  if (lage_.debugModus) {
    d_.log.DebugAusgabe({}, QStringLiteral("SHOW OSM Cities: %1 / DB: True").arg(stufe));
  }
  for (; !rs.Eof(); rs.MoveNext()) {
    const std::optional<OrtsZeile> o = ortsZeile(rs);
    if (!o) continue;
    const int klasse = osmTyp(rs.Fields(QStringLiteral("TypID")).toLongLong()).klasse;
    const int l = rs.Fields(QStringLiteral("Level")).toInt();
    // These classes can appear only from their own level up to zoom 8: a node of level 4 at zooms
    // 4 to 8.
    if ((klasse == 11 || klasse == 13 || klasse == 14) && (zoom < l || zoom > 8)) continue;
    const qint64 pop = rs.Fields(QStringLiteral("Pop")).toLongLong();
    const std::optional<float> groesse = ortsnodeGroesse(z_.symbolMass(), klasse, l, pop, zoom);
    if (!groesse) continue;
    VektorOrt ort;
    ort.pixel = fensterPixel(k_.ansicht, o->lon, o->lat);
    ort.text = lage_.debugModus ? QStringLiteral("%1 (%2/%3)").arg(o->name).arg(klasse).arg(l)
                                : mehrsprachigerName(o->name, lage_.deutsch);
    ort.groesse = *groesse;
    ort.stufe = l;
    ort.farbe = ortsnodeFarbe(klasse, zoom, pop);
    ort.punkt = klasse < 19;
    ort.hausnummer = klasse == 20;
    z_.merkeOrt(std::move(ort));
  }
}

Strasse OsmZeichnung::suche(qint64 wayId, int klasse) {
  Strasse s;
  ways_.Seek(QStringLiteral("="), {wayId});
  if (ways_.NoMatch()) return s;
  const QVariant name = ways_.Fields(QStringLiteral("Name")).Value();
  if (!name.isNull()) {
    s.name = mitApostroph(name.toString());
    if (s.name.startsWith(QLatin1Char('|'))) {
      // A name of the form |Hauptstrasse|B1 splits into an empty part, Hauptstrasse and B1, so
      // index 2 is the number; value gives an empty string when that part is absent. The split
      // must come before s.name is overwritten.
      const QStringList teile = s.name.split(QLatin1Char('|'));
      s.name = mehrsprachigerName(s.name, lage_.deutsch);
      s.nummer = teile.value(2);
    }
  }
  if (z_.zoom() > 11) {
    s.merkmale = strassenmerkmale(ways_.Fields(QStringLiteral("StreetTyp")).toLongLong());
    if (klasse == 33 && lage_.deutsch) s.name += feldwegBelag(s.merkmale.grad);
  }
  return s;
}

void OsmZeichnung::wege() {
  // Seek needs a table-type recordset with its index set. A failure here lies outside the level
  // steps, so weiterNachWegen handles it.
  ways_ = db_.OpenRecordset(QStringLiteral("Ways"), dao::dbOpenTable);
  ways_.setIndex(QStringLiteral("WayID"));
  if (lage_.debugModus) {
    d_.log.DebugAusgabe({}, QStringLiteral("SHOW OSM Streets: %1 / DB: True").arg(z_.zoom()));
  }
  // Zoom 13 reads Level_14 down to Level_01; zooms 14 and 15 both start at Level_15.
  const int start = std::min(z_.zoom() + 1, 15);
  for (int l = start; l >= 1; --l) {
    vektorSchritt([&] { level(l, start); }, [this](const VbError& e) { return weiterNach(e); });
  }
  nameErgaenzen();
}

void OsmZeichnung::level(int level, int startLevel) {
  // The sort order keeps the points of a way together and in sequence, so a change of WayID marks
  // the end of a way.
  dao::Recordset rs = db_.OpenRecordset(
      QStringLiteral("SELECT * FROM [Level_%1] WHERE ").arg(level, 2, 10, QLatin1Char('0')) + boxKlausel() +
          QStringLiteral(" ORDER BY [TYPID],[WayID],[POINTNR]"),
      dao::dbOpenForwardOnly, 0, abfrageBox());
  const int zoom = z_.zoom();
  VektorWeg weg;
  bool neu = true;
  bool gesucht = false;
  qint64 vorherWay = -1;
  KoordPaar vorher;
  stil_ = OsmStil{};
  for (; !rs.Eof(); rs.MoveNext()) {
    ++gelesen_;
    ++wegeGelesen_;
    const qint64 wayId = rs.Fields(QStringLiteral("WayID")).toLongLong();
    if (wayId != vorherWay) {
      // The finished way has to go out before weg and stil_ take the values of the next one. A
      // single point makes no line and is dropped.
      if (weg.punkte.size() > 1) fertig(weg, startLevel, false);
      weg.punkte.clear();
      neu = true;
    }
    vorherWay = wayId;
    if (neu) {
      neu = false;
      weg.wayId = wayId;
      weg.typId = rs.Fields(QStringLiteral("TypID")).toLongLong();
      weg.typ = osmTyp(weg.typId);
      weg.level = level;
      const int klasse = weg.typ.klasse;
      letzteKlasse_ = klasse;
      gesucht = (zoom > 6 && klasse == 46) || (zoom > 4 && klasse == 48) || zoom > 11;
      const Strasse s = gesucht ? suche(wayId, klasse) : Strasse{};
      weg.name = s.name;
      weg.nummer = s.nummer;
      weg.merkmale = s.merkmale;
      stil_ = osmStil(weg.typ, weg.merkmale.ebenenZiffer);
    }
    // Records of a hidden style still count as read, but add no points, no street check and no
    // extent.
    if (!zeigt(stil_.schalter)) continue;
    const KoordPaar roh{rs.Fields(QStringLiteral("Lon")).toDouble(), rs.Fields(QStringLiteral("Lat")).toDouble()};
    // Segments are tested until a road lies within 5. The check for an empty list keeps the last
    // point of the previous way from starting a segment. pruefe stands before gesucht so that a
    // road without a lookup is tested as well; nameErgaenzen can supply its name later.
    if (strasse_.rec.Abstand > 5 && !weg.punkte.empty() &&
        strasse_.pruefe(vorher, roh, referenz_, weg.typ.klasse, wayId, weg.typ.tempo, weg.merkmale.brueckeTunnel) &&
        gesucht) {
      strasse_.rec.Name = weg.name.isEmpty() ? weg.nummer : weg.name;
    }
    // This follows pruefe so that the point which just made this way the current road is passed on
    // too.
    if (wayId == strasse_.rec.WayID) strasse_.punkt(roh);
    vorher = roh;
    const QPointF p = pixel_(roh.lon, roh.lat);
    weg.punkte.push_back({static_cast<float>(p.x()), static_cast<float>(p.y())});
    erweitere(k_.datenBox, roh.lon, roh.lat);
  }
  if (weg.punkte.size() > 1) fertig(weg, startLevel, true);
}

void OsmZeichnung::fertig(VektorWeg& weg, int startLevel, bool letzterDerTabelle) {
  weg.breite = stiftBreite(z_.symbolMass(), weg.level, startLevel, z_.zoom(), weg.merkmale.spuren);
  z_.wegFertig(weg, stil_, letzterDerTabelle, strasse_);
}

void OsmZeichnung::nameErgaenzen() {
  AktStrasseRec& r = strasse_.rec;
  if (!r.Name.isEmpty() || r.WayID < 1) return;
  const Strasse s = suche(r.WayID, letzteKlasse_);
  // Hauptstrasse with number B1 becomes Hauptstrasse (B1); if one is empty, the other stands
  // alone.
  r.Name = s.nummer.isEmpty() ? s.name : s.name.isEmpty() ? s.nummer : s.name + QStringLiteral(" (") + s.nummer + u')';
}

void OsmZeichnung::pois() {
  // Unlike places and ways, these are queried with the plain view box, not with the box computed
  // from view and rotation.
  const SichtBoxRec& s = k_.ansicht.SichtBox;
  zeichnePois(db_.OpenRecordset(QStringLiteral("SELECT * FROM [POIData] Where ") + boxKlausel(), dao::dbOpenForwardOnly, 0,
                                sichtWerte(s)),
              z_, d_.pois, lage_.deutsch, [&](double lon, double lat) { return fensterPixel(k_.ansicht, lon, lat); });
}

bool OsmZeichnung::weiterNach(const VbError& e) {
  if (lage_.debugModus) {
    d_.log.DebugAusgabe({}, QStringLiteral("SHOW OSM Exit Err: %1 / %2").arg(e.number()).arg(e.description()));
  }
  // These cases end the drawing without a notice; after other errors the notice is raised and the
  // next level follows.
  if (e.number() == 3061 || e.number() == 91 || !d_.server.OSMOK()) return false;
  fehler_.melde(e.number(), e.description());
  return true;
}

void OsmZeichnung::nachSchritten() {
  // The time counts from just before the database was opened, so a run of 150 ms or more asks for
  // no refill even if it read nothing.
  if (wegeGelesen_ == 0 && d_.uhr.tickMs() - beginnMs_ < 150 && !lage_.garminBevorzugt) d_.server.cacheAnfordern(false);
}

bool OsmZeichnung::reicht() const {
  // With no Garmin file to fall back on, even a drawing with no records is accepted.
  return !(gelesen_ < 5 && !lage_.garminKarte.isEmpty() && QFileInfo::exists(lage_.garminKarte));
}

}  // namespace

QString OsmKarte::cachePfad(const QString& programmPfad) {
  return QDir(programmPfad).filePath(QStringLiteral("Maps/OSM/OSMCache.tmp"));
}

dao::Database OsmKarte::oeffne(const QString& pfad) {
  geoeffnetMs_ = d_.uhr.tickMs();
  return dao::DBEngine::instance().OpenDatabase(pfad, false, true);
}

bool OsmKarte::weiterNachOeffnen(const VbError& e, bool offen, const VektorLage& lage) {
  return weiterNachCacheFehler(d_, e, offen, lage.debugModus);
}

std::unique_ptr<VektorLesung> OsmKarte::lesung(const VektorLauf& lauf) {
  // oeffne has to run first, as it sets the time passed here.
  return std::make_unique<OsmZeichnung>(lauf, d_, geoeffnetMs_);
}

}  // namespace korvian

/*
 * Searches streets and single ways in the local Garmin and OSM map caches, and passes house number
 * requests on to leseHausnummern. A street search narrows the cache by a box and the typed name,
 * can keep just the streets assigned to one place, and returns display texts with way ids;
 * sucheWeg turns such an id into a position. Both cache searches open their own connection, return
 * nothing when the cache file is missing and keep a VbError from the caller.
 */
#include "common/vb/vb_error.h"
#include "garmin/server/garmin_settings.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/search/such_text.h"
#include "main/mapwindow/vector_drawing/garmin_karte.h"
#include "main/mapwindow/vector_drawing/osm_karte.h"
#include "platform/dao/handles/dao.h"

#include <QFileInfo>

namespace korvian {

namespace {

constexpr qsizetype kHoechstensStrassen = 3000;
constexpr double kHundertTausendstel = 100000;

// The three name patterns cover both stored forms: for "Rom", "Rom*" finds a plain name, "|Rom*"
// the first name of a multi-language entry and "*|Rom*" a later one, as in "|Via Roma|Rome
// Street|".
const QString kBoxUndName = QStringLiteral(
    "(Lon Between ? and ?) and (Lat Between ? and ?) AND ((Name like ?) OR (Name like ?) OR (Name like ?))");

// The values must keep the order of the question marks in kBoxUndName. The box is compared with
// the stored Lon and Lat directly, so its bounds have to be in the same hundred-thousandths of a
// degree.
QVariantList boxUndNameWerte(const SuchBoxGrenzen& box, const QString& text) {
  const QString t = getipptMuster(text);
  return {box.west, box.ost, box.sued, box.nord, t + u'*', u'|' + t + u'*', QStringLiteral("*|") + t + u'*'};
}

// The cache is opened shared and read-only; just the Garmin one gets a password in its connect
// string.
dao::Database oeffneCache(KartenArt art, const QString& pfad) {
  const QString zugang = art == KartenArt::Garmin ? QStringLiteral(";PWD=") + garmin::garminDatabasePassword() : QString();
  return dao::DBEngine::instance().OpenDatabase(pfad, false, true, zugang);
}

// Relies on rows sorted by name, and by PLZ for OSM: repeated rows of a street are then
// neighbours, and comparing with the last row taken is enough to list it once. The limit of 3000
// counts entries, not rows read.
QList<SuchEintrag> leseStrassen(dao::Recordset& rs, bool osm, bool deutsch, const std::optional<OrtsZuordnung>& ort) {
  QList<SuchEintrag> eintraege;
  QString letzterName;
  QString letztePlz;
  bool ersterGenommen = false;
  const auto zahl = [&rs](const QString& feld) { return rs.Fields(feld).Value().toDouble(); };
  for (; !rs.Eof() && eintraege.size() < kHoechstensStrassen; rs.MoveNext()) {
    const QString name = rs.Fields(QStringLiteral("Name")).toString();
    if (name.isEmpty()) continue;
    // The place is tested before the duplicates, so a street whose first row lies outside the
    // place can still be listed through a later row inside it.
    if (ort && !ort->gehoertZu(zahl(QStringLiteral("Lon")), zahl(QStringLiteral("Lat")))) continue;
    const QString plz = osm ? rs.Fields(QStringLiteral("PLZ")).toString() : QString();
    if (ersterGenommen && name == letzterName && plz == letztePlz) continue;
    ersterGenommen = true;
    letzterName = name;
    letztePlz = plz;
    QString text = strassenName(name, deutsch);
    if (!plz.isEmpty()) text += QStringLiteral(" [") + plz + u']';
    // A name such as "|||" is not empty but has no text to show; without a PLZ it is dropped here.
    if (text.isEmpty()) continue;
    eintraege.append({text, static_cast<qint64>(rs.Fields(QStringLiteral("WayID")).Value().toDouble())});
  }
  return eintraege;
}

}  // namespace

QString KartenSuchDatenbanken::cachePfad(KartenArt art) const {
  return art == KartenArt::Garmin ? GarminKarte::cachePfad(programmPfad_) : OsmKarte::cachePfad(programmPfad_);
}

bool KartenSuchDatenbanken::cacheDa(KartenArt art) const { return QFileInfo::exists(cachePfad(art)); }

QList<SuchEintrag> KartenSuchDatenbanken::sucheStrassen(KartenArt art, const SuchBoxGrenzen& box, const QString& text,
                                                        const std::optional<StrassenOrt>& ort) {
  QList<SuchEintrag> eintraege;
  if (!cacheDa(art)) return eintraege;
  const bool osm = art == KartenArt::OSM;
  // A place no longer in its place database lists the streets of the whole box.
  const std::optional<OrtsZuordnung> zuordnung =
      ort ? OrtsZuordnung::fuer(ort->id, ortsPunkte(ort->quelle, box)) : std::nullopt;
  try {
    // The inner block ends the recordset before the database is closed.
    dao::Database db = oeffneCache(art, cachePfad(art));
    {
      const QString sql = osm ? QStringLiteral("SELECT * FROM [WAYS] WHERE ") + kBoxUndName + QStringLiteral(" ORDER BY Name,PLZ")
                              : QStringLiteral("SELECT * FROM [Streets_00] WHERE PointNr=1 AND ") + kBoxUndName +
                                    QStringLiteral(" ORDER BY Name");
      dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenForwardOnly, 0, boxUndNameWerte(box, text));
      // The list is assigned after the whole read, so an error halfway gives an empty list and not
      // a shortened one.
      eintraege = leseStrassen(rs, osm, deutsch_, zuordnung);
    }
    db.Close();
  } catch (const VbError&) {
    // the cache is being rebuilt: nothing this time, the search tries again
  }
  return eintraege;
}

// The two caches are read differently: Garmin by a query, OSM by an index seek. StreetTyp is read
// for OSM alone; a Garmin way gets 0.
std::optional<GefundenerWeg> KartenSuchDatenbanken::sucheWeg(KartenArt art, qint64 wayId) {
  std::optional<GefundenerWeg> weg;
  if (!cacheDa(art)) return weg;
  try {
    dao::Database db = oeffneCache(art, cachePfad(art));
    {
      const auto lies = [&weg](dao::Recordset& rs, bool mitTyp) {
        weg = GefundenerWeg{rs.Fields(QStringLiteral("Lon")).Value().toDouble() / kHundertTausendstel,
                            rs.Fields(QStringLiteral("Lat")).Value().toDouble() / kHundertTausendstel,
                            mitTyp ? rs.Fields(QStringLiteral("StreetTyp")).Value().toLongLong() : 0};
      };
      if (art == KartenArt::Garmin) {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Streets_00 WHERE WayID=?"), dao::dbOpenForwardOnly,
                                             0, {wayId});
        if (!rs.Eof()) lies(rs, false);
      } else {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Ways"));
        // Seek works on the current index, so the index has to be set first.
        rs.setIndex(QStringLiteral("WayID"));
        rs.Seek(QStringLiteral("="), {wayId});
        if (!rs.NoMatch()) lies(rs, true);
      }
    }
    db.Close();
  } catch (const VbError&) {
    // An error after the row was read discards the way as well.
    weg.reset();
  }
  return weg;
}

QList<Hausnummer> KartenSuchDatenbanken::sucheHausnummern(qint32 strassenNummer, double lon, double lat) {
  return leseHausnummern(programmPfad_, strassenNummer, lon, lat);
}

}  // namespace korvian

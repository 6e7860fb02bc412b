/*
 * Finds the database that lists the states and reads them from it. staatenQuelle chooses between
 * the database of the current Garmin map and the OSM one; its tag then tells leseStaaten whether a
 * password is needed. ortsName picks one language out of names that hold several.
 */
#include "main/mapwindow/search/staaten_liste.h"

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "garmin/server/garmin_settings.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QFileInfo>

namespace korvian {

namespace {

// A name must be longer than this, so a bare ".img" gives no Garmin source.
constexpr qsizetype kKuerzesterKartenname = 4;

// The per-map database of a Garmin map file: its name with the last three characters made "mdb",
// in the reader's folder.
QString garminDatenbank(const QString& programmPfad, const QString& kartenName) {
  // "karte.img" becomes "Maps/Garmin/karte.mdb".
  return QDir(programmPfad).filePath(QStringLiteral("Maps/Garmin/") + kartenName.chopped(3) + QStringLiteral("mdb"));
}

}  // namespace

QString osmCitiesPfad(const QString& programmPfad) {
  return QDir(programmPfad).filePath(QStringLiteral("Maps/OSM/OSMCities.mdb"));
}

StaatenQuelle staatenQuelle(const QString& programmPfad, const QString& garminKarte, bool garminBevorzugt) {
  StaatenQuelle quelle;
  const QString name = QFileInfo(garminKarte).fileName();
  if (name.size() > kKuerzesterKartenname) {
    quelle = {garminDatenbank(programmPfad, name), QStringLiteral("Garmin")};
  }
  const bool garminFehlt = quelle.datei.isEmpty() || !QFileInfo::exists(quelle.datei);
  // Without an OSM file the Garmin source stays, even if its file does not exist; leseStaaten
  // checks for that again.
  if ((!garminBevorzugt || garminFehlt) && QFileInfo::exists(osmCitiesPfad(programmPfad))) {
    quelle = {osmCitiesPfad(programmPfad), QStringLiteral("OSM")};
  }
  return quelle;
}

QString ortsName(const QString& name, bool deutsch) {
  if (!name.startsWith(QLatin1Char('|'))) return name;
  // The leading bar makes part 0 empty: "|A|B|C" gives C in German and B otherwise, and "|A" gives
  // A for both.
  const QStringList teile = name.split(QLatin1Char('|'));
  const auto teil = [&teile](int n) { return n < teile.size() ? teile[n] : QString(); };
  if (deutsch && !teil(3).isEmpty()) return teil(3);
  if (!teil(2).isEmpty()) return teil(2);
  return teil(1);
}

QList<Staat> leseStaaten(const StaatenQuelle& quelle, bool deutsch, const DebugLog& log) {
  QList<Staat> staaten;
  if (quelle.datei.isEmpty() || !QFileInfo::exists(quelle.datei)) return staaten;
  int fehler = 0;
  try {
    const QString zugang = quelle.tag == QLatin1String("Garmin")
                               ? QStringLiteral(";PWD=") + garmin::garminDatabasePassword()
                               : QString();
    dao::Database db = dao::DBEngine::instance().OpenDatabase(quelle.datei, false, true, zugang);
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Name, StateID FROM States"), dao::dbOpenForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
      staaten.append({ortsName(rs.Fields(0).toString(), deutsch), rs.Fields(1).toLongLong()});
    }
    db.Close();
  } catch (const VbError& e) {
    // The list lives outside the try block, so states read before the error are still returned;
    // the error number goes only to the debug log.
    fehler = e.number();
  }
  if (!log.DebugModus()) return staaten;
  log.DebugAusgabe(QString(), QStringLiteral("Cities OSM Read (Error: %1) - Anzahl: %2").arg(fehler).arg(staaten.size()));
  return staaten;
}

}  // namespace korvian

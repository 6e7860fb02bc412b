// OSMData::VersionCheck: which map databases are recent enough for map updates.
#include "common/tile_name.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/core/report_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace korvian::mapserver {
namespace {

const QString kCheckQuery = QStringLiteral("SELECT * FROM InfoDB ORDER BY OSMData DESC");
const QString kLowestVersion = QStringLiteral("1.1");
constexpr int kKeepOpenSeconds = 10;

// Versions compare as texts, character by character.
bool versionPasses(const QVariant& version) {
  return !version.isNull() && version.toString() >= kLowestVersion;
}

// Creates or empties a report file; both close when the check ends, also by an error.
void openReport(QFile& file) {
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw VbError(76, QStringLiteral("Path not found: ") + file.fileName());
  }
}

struct Failure {
  QString line;
  QString status;
};

Failure unreadable(bool german, int count) {
  if (german) {
    return {QStringLiteral("Zu alte OSM-Karten - Bitte neue Karten installieren."),
            QStringLiteral("OSM Update - %1 zu alte Karten. Bitte neue Version installieren.").arg(count)};
  }
  return {QStringLiteral("Very old OSM datas - Please download new datas."),
          QStringLiteral("OSM Update - %1 very old OSM datas. Please download new maps.").arg(count)};
}

Failure tooOld(bool german, int count, const QString& version) {
  if (german) {
    return {QStringLiteral("Karten nicht für Update geeignet. Bitte neue Karten installieren für TL1 / Version: ") +
                version,
            QStringLiteral("OSM Update - %1 Karten nicht für Update geeignet. Bitte neue Version installieren.")
                .arg(count)};
  }
  return unreadable(false, count);
}

}  // namespace

void OSMData::VersionCheck() {
  try {
    runVersionCheck();
  } catch (const VbError& error) {
    lastError_ = error.description();
    throw;
  }
  emit WorkEnde(15, statusTxt_);
}

void OSMData::runVersionCheck() {
  statusTxt_ = QStringLiteral("OSM Update - Check Mapdata");
  const bool german = importLang_ == QStringLiteral("de");
  int failures = 0;
  QFile report(QDir(mapFolder()).filePath(QStringLiteral("Updates/OSMVersion.res")));
  QFile list(QDir(aktDir_).filePath(QStringLiteral("Data/Debug/OSMTiles.txt")));
  openReport(report);
  openReport(list);
  const auto passed = [&](const QString& name, dao::Recordset& row) {
    const QByteArray line = ReportLine({name, row.Fields(QStringLiteral("OSMData")).Value(),
                                        row.Fields(QStringLiteral("Version")).Value()});
    report.write(line);
    list.write(line);
  };

  TableRecord main = OpenTableRecord(QStringLiteral("OSMData"), kCheckQuery, 1, kKeepOpenSeconds);
  if (!main) throw VbError(91, QStringLiteral("VersionCheck: the main map database cannot be read"));
  if (main->Eof()) throw VbError(3021, QStringLiteral("VersionCheck: the main map database has no InfoDB row"));
  if (versionPasses(main->Fields(QStringLiteral("Version")).Value())) passed(QStringLiteral("OSMDATA"), *main);

  const QStringList tiles =
      QDir(mapFolder()).entryList({QStringLiteral("TL1*.mdb")}, QDir::Files, QDir::Name);
  for (const QString& file : tiles) {
    const QString name = file.left(8);
    if (!IsTileName(file.chopped(4))) continue;  // the relation index and the POI file are no tiles
    QCoreApplication::processEvents();            // other clients are served between tiles
    TableRecord tile = OpenTableRecord(QDir(mapFolder()).filePath(file), kCheckQuery, 1, kKeepOpenSeconds);
    const QVariant version = tile && !tile->Eof() ? tile->Fields(QStringLiteral("Version")).Value() : QVariant();
    if (tile && !tile->Eof() && versionPasses(version)) {
      passed(name, *tile);
      continue;
    }
    ++failures;
    const Failure failure = tile && !tile->Eof() ? tooOld(german, failures, version.toString())
                                                 : unreadable(german, failures);
    list.write(ReportLine({name, failure.line}));
    statusTxt_ = failure.status;
  }
}

}  // namespace korvian::mapserver

// OSMData::VersionCheck: which map databases are recent enough for map updates.
#include "common/geo/tile_name.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/reports/report_line.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace korvian::mapserver {
namespace {

// Descending order puts the highest OSMData value first; only that first row is read.
const QString kCheckQuery = QStringLiteral("SELECT * FROM InfoDB ORDER BY OSMData DESC");
const QString kLowestVersion = QStringLiteral("1.1");
// Passed on as the cache duration, so databases already checked can be dropped while the run goes
// on.
constexpr int kKeepOpenSeconds = 10;

// Versions compare as texts, character by character.
bool versionPasses(const QVariant& version) {
  // Thus 1.05 fails at its third character, while 1.10 passes as the longer text. A null version
  // fails too.
  return !version.isNull() && version.toString() >= kLowestVersion;
}

// Creates or empties a report file; both close when the check ends, also by an error.
void openReport(QFile& file) {
  // The folder is not created here; when it is missing, the check ends with error 76.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw VbError(76, QStringLiteral("Path not found: ") + file.fileName());
  }
}

// The line goes into the tile list, the status with its running count into the server's status
// text.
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
  // In English an old tile gets the same texts as an unreadable one, and its version is not named.
  return unreadable(false, count);
}

// The two report files and the tiles still to check, a tile per step. The files close when the
// run ends, also by an error.
class VersionRun {
 public:
  // The tile names are read once, in name order; files added during the run are not checked. If
  // the second report cannot be opened, the members already built are destroyed and the first file
  // closes with them.
  VersionRun(OSMData& server, bool german)
      : server_(server),
        german_(german),
        report_(QDir(server.mapFolder()).filePath(QStringLiteral("Updates/OSMVersion.res"))),
        list_(QDir(server.AktDir()).filePath(QStringLiteral("Data/Debug/OSMTiles.txt"))),
        tiles_(QDir(server.mapFolder()).entryList({QStringLiteral("TL1*.mdb")}, QDir::Files, QDir::Name)) {
    openReport(report_);
    openReport(list_);
  }

  // The main database's row, which must exist.
  void checkMain() {
    // A main database that cannot be read or has no row stops the whole check, while one that is
    // merely too old is just left out of both reports.
    TableRecord main = server_.OpenTableRecord(QStringLiteral("OSMData"), kCheckQuery, 1, kKeepOpenSeconds);
    if (!main) throw VbError(91, QStringLiteral("VersionCheck: the main map database cannot be read"));
    if (main->Eof()) throw VbError(3021, QStringLiteral("VersionCheck: the main map database has no InfoDB row"));
    if (versionPasses(main->Fields(QStringLiteral("Version")).Value())) passed(QStringLiteral("OSMDATA"), *main);
  }

  // Checks the next tile; true when none is left.
  bool step() {
    if (next_ >= tiles_.size()) return true;
    // The index moves on before any return, so a skipped or failed file is not tried again.
    const QString file = tiles_[next_++];
    if (!IsTileName(file.chopped(4))) return false;  // the relation index and the POI file are no tiles
    const QString name = file.left(8);
    TableRecord tile = server_.OpenTableRecord(QDir(server_.mapFolder()).filePath(file), kCheckQuery, 1, kKeepOpenSeconds);
    // The record is tested before its row, as an empty one must not be dereferenced. A tile with
    // no InfoDB row counts as unreadable.
    const bool readable = tile && !tile->Eof();
    const QVariant version = readable ? tile->Fields(QStringLiteral("Version")).Value() : QVariant();
    if (readable && versionPasses(version)) {
      passed(name, *tile);
      return false;
    }
    ++failures_;
    const Failure failure = readable ? tooOld(german_, failures_, version.toString()) : unreadable(german_, failures_);
    // Failures go into the tile list alone; OSMVersion.res names only databases that passed.
    list_.write(ReportLine({name, failure.line}));
    // Each failure replaces the text before it, so the last one stays, with the full count.
    server_.setStatusTxt(failure.status);
    return false;
  }

  void close() {
    report_.close();
    list_.close();
  }

 private:
  void passed(const QString& name, dao::Recordset& row) {
    const QByteArray line = ReportLine({name, row.Fields(QStringLiteral("OSMData")).Value(),
                                        row.Fields(QStringLiteral("Version")).Value()});
    report_.write(line);
    list_.write(line);
  }

  OSMData& server_;
  bool german_;
  QFile report_;
  QFile list_;
  QStringList tiles_;
  qsizetype next_ = 0;
  int failures_ = 0;
};

}  // namespace

void OSMData::VersionCheck() {
  timerJobs_.checkFree(QStringLiteral("VersionCheck"));
  // Shared because both closures of the job hold the run, which must live until the last of them
  // is gone.
  std::shared_ptr<VersionRun> run;
  try {
    statusTxt_ = QStringLiteral("OSM Update - Check Mapdata");
    run = std::make_shared<VersionRun>(*this, importLang_ == QStringLiteral("de"));
    run->checkMain();
  } catch (const VbError& error) {
    lastError_ = error.description();
    // The error is noted and passed on before anything is armed, so a failed start leaves no job
    // and emits no WorkEnde.
    throw;
  }
  armJob(timerJobs_,
         {[run] { return run->step(); },
          [this, run] {
            // Closing flushes both reports before the signal, so a receiver can read them
            // complete.
            run->close();
            emit WorkEnde(15, statusTxt_);
            return QList<QVariant>();
          }},
         QStringLiteral("VersionCheck"));
}

}  // namespace korvian::mapserver

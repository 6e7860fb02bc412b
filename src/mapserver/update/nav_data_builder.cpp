#include "mapserver/update/nav_data_builder.h"

#include "common/vb_error.h"
#include "mapserver/core/map_tables.h"
#include "mapserver/core/osm_data.h"

#include <QFileInfo>

#include <cmath>

namespace korvian::mapserver {
namespace {

constexpr int kLevels = 15;
const QStringList kCopied{QStringLiteral("NodeID"), QStringLiteral("WayID"), QStringLiteral("TypNr"),
                          QStringLiteral("Lon"),    QStringLiteral("Lat"),   QStringLiteral("StreetID")};

}  // namespace

qint64 RebuildNavData(dao::Database& tile) {
  qint64 newNodes = 0;
  tile.Execute(QStringLiteral("DELETE * FROM NavData"));
  dao::Recordset nav = tile.OpenRecordset(QStringLiteral("NavData"));
  nav.setIndex(QStringLiteral("NodeID"));
  for (int level = 1; level <= kLevels; ++level) {
    dao::Recordset rows = tile.OpenRecordset(
        QStringLiteral("SELECT * FROM %1 WHERE TypNr>349000000 AND TypNr<490000000")
            .arg(LevelTableName(QStringLiteral("Level_"), level)),
        dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
      nav.Seek(QStringLiteral("="), {rows.Fields(QStringLiteral("NodeID")).Value()});
      const bool shared = !nav.NoMatch();
      if (shared) {
        nav.Edit();
        nav.Fields(QStringLiteral("NodeTyp")) = 1;
        nav.Update();
      } else {
        ++newNodes;
      }
      nav.AddNew();
      for (const QString& field : kCopied) nav.Fields(field) = rows.Fields(field).Value();
      nav.Fields(QStringLiteral("NodeTyp")) = shared ? 1 : 0;
      try {
        nav.Update();
      } catch (const VbError& error) {
        nav.CancelUpdate();
        if (error.number() != dao::errDuplicateKey) throw;  // the way stands in two level tables
      }
    }
  }
  nav.Close();
  tile.Execute(QStringLiteral("DELETE * FROM NavData WHERE NodeTyp=0"));
  tile.Execute(QStringLiteral("UPDATE NavData SET NodeTyp=Null"));
  return newNodes;
}

NavDataBuilder::NavDataBuilder(OSMData& server, QStringList files) : server_(server), files_(std::move(files)) {}

bool NavDataBuilder::step() {
  if (next_ >= files_.size()) return true;
  const qsizetype index = next_++;
  const QString file = files_[index];
  if (!file.isEmpty()) {
    try {
      rebuild(file);
    } catch (const VbError& error) {
      const QString text = QStringLiteral("Error by Create Nav / ") + QStringLiteral(" / ") + error.description();
      server_.setLastError(server_.LastError().isEmpty() ? text : server_.LastError() + QStringLiteral("\r\n") + text);
      server_.FehlerLog();
    }
    const double percent = static_cast<double>(index) * (100.0 / static_cast<double>(files_.size() - 1));
    server_.setStatusTxt(QStringLiteral("Import: Navigationdata Save %1 (%2%)")
                             .arg(newNodes_ > 0 ? QString::number(newNodes_) : QString())
                             .arg(std::round(percent), 0, 'f', 0));
  }
  return next_ >= files_.size();
}

void NavDataBuilder::rebuild(const QString& file) {
  if (!QFileInfo::exists(file)) throw VbError(3024, QStringLiteral("%1 not found").arg(QFileInfo(file).fileName()));
  dao::Database tile = dao::DBEngine::instance().Workspaces(0).OpenDatabase(file);
  // One transaction per tile: others see the old or the new table.
  dao::Workspace workspace = dao::DBEngine::instance().Workspaces(0);
  workspace.BeginTrans();
  try {
    newNodes_ += RebuildNavData(tile);
    workspace.CommitTrans();
  } catch (...) {
    workspace.Rollback();
    tile.Close();
    throw;
  }
  tile.Close();
}

}  // namespace korvian::mapserver

#include "mapserver/routing/tile_stamp.h"

#include <QDir>
#include <QFileInfo>

namespace korvian::mapserver::routing {
namespace {

QString StampOf(const QFileInfo& file) {
  return QString::number(file.size()) + QLatin1Char('/') + QString::number(file.lastModified().toMSecsSinceEpoch());
}

}  // namespace

QString TileStamp(const QString& mapFolder, const QString& tile) {
  const QString path = QDir(mapFolder).filePath(tile + QStringLiteral(".mdb"));
  const QFileInfo file(path);
  if (!file.exists() || file.size() == 0) return {};
  // Changes of writers that share the file wait in its write-ahead log until a checkpoint.
  const QFileInfo log(path + QStringLiteral("-wal"));
  return log.exists() ? StampOf(file) + QLatin1Char('+') + StampOf(log) : StampOf(file);
}

}  // namespace korvian::mapserver::routing

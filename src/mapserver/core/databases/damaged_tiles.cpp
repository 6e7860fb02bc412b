/*
 * Keeps a list of unreadable tiles in a text file of the map folder, one name per line, and moves
 * their files out of the way. Each change reads the list, edits it and writes it back as a whole.
 * SetDamagedTileAside lists a tile before touching its file, and TilesRewritten takes it off
 * again.
 */
#include "mapserver/core/databases/damaged_tiles.h"

#include "common/files/disk_sync.h"
#include "common/files/durable_replace.h"
#include "mapserver/core/databases/bare_tiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvian::mapserver {
namespace {

const QString kDamagedMark = QStringLiteral("Tiles.damaged");
const QString kAsideSuffix = QStringLiteral(".damaged");

QString markPath(const QString& mapFolder) { return QDir(mapFolder).filePath(kDamagedMark); }

// The list is written whole or not at all, and its name is on the disk before anything that
// relies on it (the file set aside) changes.
void writeList(const QString& mapFolder, const QStringList& tiles) {
  const QString path = markPath(mapFolder);
  if (tiles.isEmpty()) {
    // No file means no damaged tile; DamagedTiles reads a missing file as an empty list.
    QFile::remove(path);
  } else {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write((tiles.join(u'\n') + u'\n').toUtf8());
    // Without a commit the earlier list stays in place unchanged.
    if (!file.commit()) return;
  }
  syncPathToDisk(mapFolder);
}

}  // namespace

QString DamagedTileAside(const QString& tileFile) {
  const QFileInfo info(tileFile);
  return info.dir().filePath(info.completeBaseName() + kAsideSuffix);
}

QStringList DamagedTiles(const QString& mapFolder) {
  QFile file(markPath(mapFolder));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList tiles;
  for (const QByteArray& line : file.readAll().split('\n')) {
    // Trimming also drops the empty piece after the last line break.
    const QString tile = QString::fromUtf8(line).trimmed();
    if (!tile.isEmpty() && !tiles.contains(tile)) tiles << tile;
  }
  return tiles;
}

void MarkTileDamaged(const QString& mapFolder, const QString& tileName) {
  QStringList tiles = DamagedTiles(mapFolder);
  if (tiles.contains(tileName)) return;
  writeList(mapFolder, tiles << tileName);
}

bool SetDamagedTileAside(const QString& tileFile) {
  const QFileInfo info(tileFile);
  // Tiles are listed without folder and suffix: "TL100947.mdb" as "TL100947". TilesRewritten must
  // be given names in this form.
  MarkTileDamaged(info.absolutePath(), info.completeBaseName());
  const QString aside = DamagedTileAside(tileFile);
  // Clears the aside name together with any logs, which would otherwise lie beside the file about
  // to take it.
  RemoveDatabaseFile(aside);
  // On failure the tile stays listed, although its file keeps its name.
  if (!replaceFileDurably(tileFile, aside)) return false;
  // The damaged file's logs must never meet the new file of its name.
  RemoveDatabaseFile(tileFile);
  return true;
}

void TilesRewritten(const QString& mapFolder, const QStringList& tileNames) {
  const QStringList listed = DamagedTiles(mapFolder);
  QStringList kept;
  for (const QString& tile : listed) {
    if (!tileNames.contains(tile)) kept << tile;
  }
  // kept is a part of listed, so equal sizes mean that nothing was taken off and the disk need not
  // be written.
  if (kept.size() != listed.size()) writeList(mapFolder, kept);
}

QString DamagedMapText(const QString& mapFolder) {
  const QStringList tiles = DamagedTiles(mapFolder);
  if (tiles.isEmpty()) return {};
  return QStringLiteral("Map damaged: %1 cannot be read; places and roads there are missing and routes there fail "
                        "until the extract of that area is imported again")
      .arg(tiles.join(QStringLiteral(", ")));
}

}  // namespace korvian::mapserver

/*
 * Keeps what was read from a map file in a database of its own, so that a later opening can reuse
 * it. createMapDatabase makes the tables and recordMap fills them after a first reading. On a
 * later opening, openKnownMapDatabase accepts the file by its version, and storedLevels hands back
 * the level flags if header values and file stamp still match.
 */
#include "garmin/server/map_database.h"

#include "common/vb/vb_error.h"
#include "garmin/server/garmin_schema.h"
#include "garmin/server/reader_facts_rows.h"
#include "platform/dao/handles/whole_creation.h"

#include <QDir>

#include <algorithm>

namespace korvian::garmin {

namespace {

// Written by recordMap and asked for by both lookups, so a new value makes existing databases
// count as unknown.
const QString kVersion = QString::fromLatin1(kGarminDbVersion);

}  // namespace

// "Alps.img" keeps "Alps." and becomes "Alps.mdb". The lower bound of 0 matters for names under
// three characters, because left() returns the whole string for a negative length.
QString mapDatabasePath(const QString& aktDir, const QString& imgFileName) {
  return QDir(aktDir).filePath(imgFileName.left(std::max<qsizetype>(0, imgFileName.size() - 3)) + QStringLiteral("mdb"));
}

MapFileStamp MapFileStamp::of(const QFileInfo& file) {
  return {static_cast<double>(file.size()), file.lastModified().toUTC().toString(Qt::ISODateWithMs)};
}

std::optional<dao::Database> openKnownMapDatabase(const QString& path, const QString& connect) {
  // Outside the try block, so that errors of the open itself reach the caller.
  dao::Database db = dao::DBEngine::instance().OpenDatabase(path, false, true, connect);
  try {
    dao::Recordset row = db.OpenRecordset(QStringLiteral("SELECT [Version] FROM [InfoDB] WHERE [Version] = ?"),
                                          dao::dbOpenForwardOnly, 0, {kVersion});
    if (!row.Eof()) return db;
  } catch (const VbError&) {
    // No InfoDB table: not a database of this reader.
  }
  // Reached both without a matching row and after a failed query.
  db.Close();
  return std::nullopt;
}

void createMapDatabase(const QString& path, const QString& password, QString& lastError) {
  dao::CreateDatabaseWhole(path, QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=") + password,
                           [&](dao::Database& db) {
                             MakeTable(SchemaPart::MapDatabase, db, lastError, QDateTime::currentDateTimeUtc());
                           });
}

std::optional<std::array<bool, 16>> storedLevels(dao::Database& db, const ImgMap& map, const MapFileStamp& stamp) {
  try {
    dao::Recordset row = db.OpenRecordset(
        QStringLiteral("SELECT [Level] FROM [Info] WHERE [Version] = ? AND [Update] = ? AND [Beschreibung] = ? "
                       "AND [FirstSub] = ? AND [FileSize] = ? AND [FileTime] = ?"),
        dao::dbOpenForwardOnly, 0,
        {kVersion, map.header.TxtUpdate, map.header.TxtDescription, static_cast<qint64>(map.header.FirstSubOffset),
         stamp.size, stamp.modified});
    if (row.Eof()) return std::nullopt;
    std::array<bool, 16> levels{};
    const QStringList flags = row.Fields(0).toString().split(u',');
    // levelFlagsText ends with a comma, so 16 flags split into 17 parts, the last one empty and
    // never read. A shorter text leaves the remaining levels false.
    for (int i = 0; i < 16 && i < flags.size(); ++i) levels[static_cast<std::size_t>(i)] = flags[i].toInt() != 0;
    return levels;
  } catch (const VbError&) {
    return std::nullopt;  // an unreadable Info table describes no map
  }
}

QString levelFlagsText(const std::array<bool, 16>& levels) {
  QString text;
  for (bool used : levels) text += used ? QStringLiteral("1,") : QStringLiteral("0,");
  return text;
}

// The Info row follows the loop: if an error leaves the loop early, storedLevels finds no row for
// this map and does not take the partial record for a complete one.
void recordMap(dao::Database& db, const ImgMap& map, const MapFileStamp& stamp, const QDateTime& now) {
  for (std::size_t i = 0; i < map.SubFileList.size(); ++i) {
    const Garmin_IMGSubFile& entry = map.SubFileList[i];
    if (entry.Name.isEmpty()) continue;
    // Numbers follow the position in the directory, counted from 1, and skipped entries keep
    // theirs: with the second of three unnamed, the rows get 1 and 3.
    const int subId = static_cast<int>(i) + 1;
    const SubfileReader* reader = readerOf(map, entry);
    // The first block gives the start in the file: block 5 with blocks of 512 bytes gives 2560. An
    // entry without blocks gets 0.
    const qint64 offset = entry.Blocks.empty() ? 0 : static_cast<qint64>(entry.Blocks.front()) * map.header.BlockSize;
    // Part and Header are limited to 255. An entry without a reader is stored with Header 0 and as
    // not locked.
    db.Execute(QStringLiteral("INSERT INTO [SubFiles] ([SubID], [Name], [Typ], [Part], [SubSize], [Offset], [Header], "
                              "[Locked]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {subId, entry.Name, entry.Typ, std::min(entry.Part, 255), static_cast<double>(entry.SubSize), offset,
                reader ? std::clamp(reader->Header, 0, 255) : 0,
                reader && reader->Locked});
    recordReaderFacts(db, map, i);
  }
  db.Execute(QStringLiteral("INSERT INTO [Info] ([Version], [Update], [Create], [Beschreibung], [FirstSub], [FatBlock], "
                            "[Level], [FileSize], [FileTime]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {kVersion, map.header.TxtUpdate, map.header.TxtCreate, map.header.TxtDescription,
              static_cast<qint64>(map.header.FirstSubOffset), map.header.BlockSize, levelFlagsText(map.LevelUsed),
              stamp.size, stamp.modified});
  const QString infoRow = QStringLiteral("INSERT INTO [InfoDB] ([Version], [Function], [InfoDate], [Status], [Note]) "
                                         "VALUES (?, ?, ?, ?, ?)");
  const QString treCount = QString::number(map.TREReaders.size());
  db.Execute(infoRow, {kVersion, QStringLiteral("SubFiles"), now, QStringLiteral("Read"), treCount});
  db.Execute(infoRow, {kVersion, QStringLiteral("CitiIndex"), now, QStringLiteral("0"), treCount});
}

}  // namespace korvian::garmin

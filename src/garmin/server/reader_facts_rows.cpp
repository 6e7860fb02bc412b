/*
 * Keeps the header facts of a map's subfile readers as table rows, one per reader, and turns them
 * back into a StoredReaderFacts. Writing finds the reader of a directory entry, chooses the table
 * by the entry's type and inserts its numbers, with the LBL sections packed into one text. Loading
 * collects the lock flags of SubFiles first, then walks the five reader tables and files each row
 * under its directory position. Both directions rely on the same SubID numbering, column names and
 * section order, so a change on one side needs its counterpart on the other.
 */
#include "garmin/server/reader_facts_rows.h"

#include "common/vb/vb_error.h"

#include <functional>
#include <map>

namespace korvian::garmin {

namespace {

// The pointer leads into `readers` itself, so it is good only while that entry stays in the map. A
// name without a reader gives null.
template <typename Reader>
const Reader* find(const std::map<QString, Reader>& readers, const QString& name) {
  const auto it = readers.find(name);
  return it == readers.end() ? nullptr : &it->second;
}

// The five place and POI sections of an LBL header as one text: offset, length and record size
// of each, comma-separated.
QString sectionsText(const Garmin_LBL::HeaderFacts& facts) {
  QStringList items;
  for (const LblSection* section :
       {&facts.Countries, &facts.Regions, &facts.Cities, &facts.PoiIndex, &facts.PoiProperties}) {
    // A first section at offset 100 with length 60 and record size 3 starts the text with
    // "100,60,3,"; the five sections give 15 numbers.
    items << QString::number(section->offset) << QString::number(section->length) << QString::number(section->recordSize);
  }
  return items.join(u',');
}

// Reverses sectionsText, so both must list the sections in the same order. It returns false unless
// the text has exactly 15 items and each parses as a whole number. After a bad number the fields
// are overwritten all the same, so the caller must drop `facts` on false.
bool readSections(const QString& text, Garmin_LBL::HeaderFacts& facts) {
  const QStringList items = text.split(u',');
  constexpr qsizetype kSectionCount = 5;
  if (items.size() != 3 * kSectionCount) return false;
  qsizetype i = 0;
  bool ok = true;
  // Takes the next item and moves on. One failed conversion keeps `ok` false to the end, while
  // toLongLong gives 0 for that item.
  const auto number = [&] {
    bool itemOk = false;
    const qint64 value = items[i++].toLongLong(&itemOk);
    ok = ok && itemOk;
    return value;
  };
  for (LblSection* section : {&facts.Countries, &facts.Regions, &facts.Cities, &facts.PoiIndex, &facts.PoiProperties}) {
    section->offset = number();
    section->length = number();
    section->recordSize = static_cast<qint32>(number());
  }
  return ok;
}

// Calls `read` for each row of `table`, with its 0-based directory position and lock flag.
void forEachRow(dao::Database& db, const QString& table, const std::map<int, bool>& locked,
                const std::function<void(dao::Recordset&, std::size_t, bool)>& read) {
  for (dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table), dao::dbOpenForwardOnly);
       !rows.Eof(); rows.MoveNext()) {
    // SubID counts from 1. A value below that has no directory position, and subId - 1 would wrap
    // to a huge std::size_t, so the row is skipped.
    const int subId = rows.Fields(QStringLiteral("SubID")).toInt();
    if (subId < 1) continue;
    // A SubID that SubFiles does not list counts as not locked.
    const auto lock = locked.find(subId);
    read(rows, static_cast<std::size_t>(subId - 1), lock != locked.end() && lock->second);
  }
}

// Narrowing loses nothing for a value that was a float before it was widened to double.
float singleOf(dao::Recordset& rows, const char* column) {
  return static_cast<float>(rows.Fields(QString::fromLatin1(column)).toDouble());
}

// Offsets and lengths are inserted as double and so come back through double; whole numbers stay
// exact up to 2^53, and a fraction would be cut off.
qint64 wholeNumber(dao::Recordset& rows, const char* column) {
  return static_cast<qint64>(rows.Fields(QString::fromLatin1(column)).toDouble());
}

}  // namespace

// The type picks one of the five reader maps and the name picks the reader in it, so an entry of a
// known type still gives null when no reader was set up under its name.
const SubfileReader* readerOf(const ImgMap& map, const Garmin_IMGSubFile& entry) {
  // Without this test a continuation slot with the same name and type would find the first slot's
  // reader and get a row of its own.
  if (entry.Part != 0) return nullptr;
  if (entry.Typ == QLatin1String("TRE")) return find(map.TREReaders, entry.Name);
  if (entry.Typ == QLatin1String("RGN")) return find(map.RGNReaders, entry.Name);
  if (entry.Typ == QLatin1String("LBL")) return find(map.LBLReaders, entry.Name);
  if (entry.Typ == QLatin1String("NET")) return find(map.NETReaders, entry.Name);
  if (entry.Typ == QLatin1String("NOD")) return find(map.NODReaders, entry.Name);
  return nullptr;
}

// `index` must be a valid position in SubFileList. At most one row is inserted, and an error
// raised by Execute goes on to the caller.
void recordReaderFacts(dao::Database& db, const ImgMap& map, std::size_t index) {
  const Garmin_IMGSubFile& entry = map.SubFileList[index];
  const SubfileReader* reader = readerOf(map, entry);
  if (!reader) return;
  // Entry 0 becomes SubID 1, which forEachRow turns back into index 0.
  const int subId = static_cast<int>(index) + 1;
  if (entry.Typ == QLatin1String("TRE")) {
    // The downcast holds because readerOf took the pointer from TREReaders for this same type; the
    // type tests there and here must stay in step, as for the other branches.
    const auto* tre = static_cast<const Garmin_TRE*>(reader);
    const Garmin_TRE::HeaderFacts facts = tre->headerFacts();
    db.Execute(QStringLiteral("INSERT INTO [SubTRE] ([SubID], [Header], [Offset], [DataOffsetStart], [BNorth], [BEast], "
                              "[BSouth], [BWest], [MaxSubDivs], [LevelInfo], [SubDivsOffset], [SubDivsSize]) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {subId, facts.Header, static_cast<double>(tre->Offset), static_cast<double>(tre->DataOffsetStart),
                static_cast<double>(facts.BNorth), static_cast<double>(facts.BEast), static_cast<double>(facts.BSouth),
                static_cast<double>(facts.BWest), static_cast<double>(tre->MaxSubDivs), facts.LevelInfo,
                static_cast<double>(facts.SubDivsOffset), static_cast<double>(facts.SubDivsSize)});
  } else if (entry.Typ == QLatin1String("RGN")) {
    // The RGN and NOD rows take their values straight from the reader's fields, where the other
    // types go through headerFacts().
    const auto* rgn = static_cast<const Garmin_RGN*>(reader);
    db.Execute(QStringLiteral("INSERT INTO [SubRGN] ([SubID], [Header], [Offset], [OffsetData], [OffsetLength]) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {subId, rgn->Header, static_cast<double>(rgn->Offset), static_cast<double>(rgn->OffsetData),
                static_cast<double>(rgn->OffsetLength)});
  } else if (entry.Typ == QLatin1String("LBL")) {
    const auto* lbl = static_cast<const Garmin_LBL*>(reader);
    const Garmin_LBL::HeaderFacts facts = lbl->headerFacts();
    // Encoding is stored as the number of its enumerator, so renumbering LabelEncoding would
    // change the meaning of rows already written.
    db.Execute(QStringLiteral("INSERT INTO [SubLBL] ([SubID], [Header], [Offset], [OffsetData], [OffsetLength], "
                              "[OffsetMulti], [Encoding], [Sections], [POIOffsetMulti], [POIGlobalMask]) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {subId, facts.Header, static_cast<double>(lbl->Offset), static_cast<double>(facts.OffsetData),
                static_cast<double>(facts.OffsetLength), facts.DataOffsetMulti, static_cast<int>(facts.Encoding),
                sectionsText(facts), facts.POIOffsetMulti, int{facts.POIGlobalMask}});
  } else if (entry.Typ == QLatin1String("NET")) {
    const auto* net = static_cast<const Garmin_NET*>(reader);
    const Garmin_NET::HeaderFacts facts = net->headerFacts();
    db.Execute(QStringLiteral("INSERT INTO [SubNET] ([SubID], [Header], [Offset], [RoadsOffset], [RoadsLength], "
                              "[RoadsShift]) VALUES (?, ?, ?, ?, ?, ?)"),
               {subId, facts.Header, static_cast<double>(net->Offset), static_cast<double>(facts.RoadsOffset),
                static_cast<double>(facts.RoadsLength), facts.RoadsShift});
  } else if (entry.Typ == QLatin1String("NOD")) {
    const auto* nod = static_cast<const Garmin_NOD*>(reader);
    db.Execute(QStringLiteral("INSERT INTO [SubNOD] ([SubID], [Header], [Offset]) VALUES (?, ?, ?)"),
               {subId, nod->Header, static_cast<double>(nod->Offset)});
  }
}

// Tables without rows still give a result, just with nothing added from them; only a VbError makes
// it empty.
std::optional<StoredReaderFacts> loadReaderFacts(dao::Database& db) {
  StoredReaderFacts facts;
  try {
    // The lock flag is not in the reader tables, so it is gathered from SubFiles first and joined
    // by SubID in memory.
    std::map<int, bool> locked;
    for (dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT [SubID], [Locked] FROM [SubFiles]"),
                                                dao::dbOpenForwardOnly);
         !rows.Eof(); rows.MoveNext()) {
      locked[rows.Fields(0).toInt()] = rows.Fields(1).toBool();
    }
    // The braces here and in the RGN, NET and NOD readers fill the facts by position, so their
    // values must follow the member order of each struct.
    forEachRow(db, QStringLiteral("SubTRE"), locked, [&](dao::Recordset& row, std::size_t index, bool lock) {
      facts.tre[index] = {row.Fields(QStringLiteral("Header")).toInt(),
                          lock,
                          singleOf(row, "BNorth"),
                          singleOf(row, "BEast"),
                          singleOf(row, "BSouth"),
                          singleOf(row, "BWest"),
                          row.Fields(QStringLiteral("LevelInfo")).toString(),
                          wholeNumber(row, "SubDivsOffset"),
                          wholeNumber(row, "SubDivsSize")};
    });
    forEachRow(db, QStringLiteral("SubRGN"), locked, [&](dao::Recordset& row, std::size_t index, bool lock) {
      facts.rgn[index] = {row.Fields(QStringLiteral("Header")).toInt(), lock, wholeNumber(row, "OffsetData"),
                          wholeNumber(row, "OffsetLength")};
    });
    forEachRow(db, QStringLiteral("SubLBL"), locked, [&](dao::Recordset& row, std::size_t index, bool lock) {
      Garmin_LBL::HeaderFacts lbl;
      lbl.Header = row.Fields(QStringLiteral("Header")).toInt();
      lbl.Locked = lock;
      lbl.OffsetData = wholeNumber(row, "OffsetData");
      lbl.OffsetLength = wholeNumber(row, "OffsetLength");
      lbl.DataOffsetMulti = row.Fields(QStringLiteral("OffsetMulti")).toInt();
      lbl.Encoding = static_cast<LabelEncoding>(row.Fields(QStringLiteral("Encoding")).toInt());
      lbl.POIOffsetMulti = row.Fields(QStringLiteral("POIOffsetMulti")).toInt();
      lbl.POIGlobalMask = static_cast<quint8>(row.Fields(QStringLiteral("POIGlobalMask")).toInt());
      // Unreadable sections leave the entry out: that reader reads its header.
      if (readSections(row.Fields(QStringLiteral("Sections")).toString(), lbl)) facts.lbl[index] = lbl;
    });
    forEachRow(db, QStringLiteral("SubNET"), locked, [&](dao::Recordset& row, std::size_t index, bool lock) {
      facts.net[index] = {row.Fields(QStringLiteral("Header")).toInt(), lock, wholeNumber(row, "RoadsOffset"),
                          wholeNumber(row, "RoadsLength"), row.Fields(QStringLiteral("RoadsShift")).toInt()};
    });
    forEachRow(db, QStringLiteral("SubNOD"), locked, [&](dao::Recordset& row, std::size_t index, bool lock) {
      facts.nod[index] = {row.Fields(QStringLiteral("Header")).toInt(), lock};
    });
  } catch (const VbError&) {
    // One unreadable table discards the facts of those read before it, so the caller gets either
    // all five tables or nothing.
    return std::nullopt;
  }
  return facts;
}

}  // namespace korvian::garmin

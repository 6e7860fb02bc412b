/*
 * Reads the tables and rows of a Jet file through libmdb. A JetFile opens the file and loads the
 * catalog, openTable finds an entry there and hands out a JetTable, and nextRow fetches a row,
 * splits it into fields and has valueOf turn each into a QVariant. The tables borrow the file's
 * MdbHandle, and with it the page buffer that rows are decoded from, so a JetTable must not
 * outlive its JetFile. Damage found on the way is thrown as a JetError, which ends the reading.
 */
#include "platform/jet/convert/jet_file.h"

#include "platform/jet/convert/jet_error.h"
#include "platform/jet/convert/jet_property_block.h"
#include "platform/jet/convert/jet_values.h"

extern "C" {
#include <mdbtools.h>
}

#include <glib.h>

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace korvian::jet {
namespace {

// A text as libmdb gives it (UTF-8), a leading U+FEFF kept: QString::fromUtf8 drops it.
QString libmdbText(const char* utf8) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder(utf8);
}

// Text from mdb_col_to_string is released with g_free, unlike the property blocks, which go to
// free through MallocDeleter.
struct GFreeDeleter {
  void operator()(char* text) const { g_free(text); }
};

// Decides which columns are converted: a type without a case here becomes LeftOut. Currency shares
// Double, and valueOf tells the two apart again by jetType because their bytes differ.
ColumnKind kindOf(int jetType) {
  switch (jetType) {
    case MDB_BOOL: return ColumnKind::Boolean;
    case MDB_BYTE: return ColumnKind::Byte;
    case MDB_INT: return ColumnKind::Integer;
    case MDB_LONGINT: return ColumnKind::Long;
    case MDB_FLOAT: return ColumnKind::Single;
    case MDB_DOUBLE:
    case MDB_MONEY: return ColumnKind::Double;
    case MDB_DATETIME: return ColumnKind::Date;
    case MDB_TEXT: return ColumnKind::Text;
    case MDB_MEMO: return ColumnKind::Memo;
    default: return ColumnKind::LeftOut;
  }
}

// The spelled-out names cover only types that kindOf leaves out, since copyTable shows the name
// just for those. A kept type gets the numbered form.
QString typeNameOf(int jetType) {
  switch (jetType) {
    case MDB_BINARY: return QStringLiteral("binary");
    case MDB_OLE: return QStringLiteral("OLE");
    case MDB_REPID: return QStringLiteral("GUID");
    case MDB_NUMERIC: return QStringLiteral("decimal");
    case MDB_COMPLEX: return QStringLiteral("attachment");
    default: return QStringLiteral("type %1").arg(jetType);
  }
}

// The bytes a fixed-size value occupies.
int fixedSize(int jetType) {
  switch (jetType) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_FLOAT: return 4;
    case MDB_DOUBLE:
    case MDB_MONEY:
    case MDB_DATETIME: return 8;
    // Zero means the type has no fixed size, and valueOf then skips its length check.
    default: return 0;
  }
}

struct MallocDeleter {
  void operator()(void* bytes) const { std::free(bytes); }
};

struct TableDefDeleter {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// Reads the tables' property blocks in MSysObjects as libmdb's table list does, and refuses the
// file when libmdb's walk over one of them would not end inside it. A table list that cannot be
// read here is left to libmdb, which says so itself.
void checkTablePropertyBlocks(MdbHandle* mdb) {
  // This catalog entry is filled in by hand so that MSysObjects can be read without
  // mdb_read_catalog, the very call that has to wait until the property blocks are checked.
  MdbCatalogEntry objects{};
  objects.mdb = mdb;
  objects.object_type = MDB_TABLE;
  objects.table_pg = 2;
  std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
  const std::unique_ptr<MdbTableDef, TableDefDeleter> table(mdb_read_table(&objects));
  if (!table || !mdb_read_columns(table.get())) return;
  std::array<char, 256> type{};
  std::vector<char> properties(mdb->bind_size);
  int propertiesSize = 0;
  char typeColumn[] = "Type";
  char propertiesColumn[] = "LvProp";
  if (mdb_bind_column_by_name(table.get(), typeColumn, type.data(), nullptr) == -1) return;
  const int column = mdb_bind_column_by_name(table.get(), propertiesColumn, properties.data(), &propertiesSize);
  // The bound column number counts from 1, while the array of columns counts from 0.
  if (column < 1 || guint(column) > table->columns->len) return;
  auto* propertiesOfRow = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, column - 1));
  mdb_rewind_table(table.get());
  while (mdb_fetch_row(table.get())) {
    // Bound values arrive as text, so the object type is parsed back to a number. Rows for other
    // kinds of object, or with no property value, have nothing to check.
    if (std::atoi(type.data()) != MDB_TABLE || propertiesSize == 0) continue;
    size_t size = 0;
    const std::unique_ptr<void, MallocDeleter> block(mdb_ole_read_full(mdb, propertiesOfRow, &size));
    // fromRawData makes no copy; the bytes stay owned by block, which lives until the end of this
    // pass of the loop.
    if (block && !propertyBlockIsWhole(QByteArray::fromRawData(static_cast<const char*>(block.get()), qsizetype(size))))
      throw JetError(QStringLiteral("the Jet reader cannot read the table list (damaged table properties)"));
  }
}

}  // namespace

struct JetFile::Handle {
  MdbHandle* mdb = nullptr;
  ~Handle() {
    if (mdb) mdb_close(mdb);
  }
};

// Only the table definition is owned here. The MdbHandle belongs to the JetFile and must still be
// open while the table is used.
struct JetTable::Handles {
  MdbHandle* mdb = nullptr;
  MdbTableDef* table = nullptr;
  ~Handles() {
    if (table) mdb_free_tabledef(table);
  }
};

// The handle is stored in handle_ at once, so a throw from a later step still closes the file. The
// property blocks must be checked before mdb_read_catalog, which walks them itself.
JetFile::JetFile(const QString& path) : handle_(std::make_unique<Handle>()) {
  handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!handle_->mdb) throw JetError(QStringLiteral("the Jet reader cannot open the file"));
  if (handle_->mdb->f->jet_version != MDB_VER_JET3 && handle_->mdb->f->jet_version != MDB_VER_JET4)
    throw JetError(QStringLiteral("not a Jet 3 or Jet 4 database"));
  checkTablePropertyBlocks(handle_->mdb);
  if (!mdb_read_catalog(handle_->mdb, MDB_TABLE))
    throw JetError(QStringLiteral("the Jet reader cannot read the table list"));
}

JetFile::~JetFile() = default;

// The constructor refuses versions other than these two, so whatever is not Jet 3 is Jet 4.
int JetFile::jetVersion() const { return handle_->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 4; }

QStringList JetFile::userTableNames() const {
  QStringList names;
  for (guint i = 0; i < handle_->mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle_->mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) names << libmdbText(entry->object_name);
  }
  return names;
}

// Compares the name as UTF-8 bytes with the catalog's own. This relies on libmdbText keeping a
// leading U+FEFF: were it dropped, a name from userTableNames would not be found again here.
std::unique_ptr<JetTable> JetFile::openTable(const QString& name) const {
  const QByteArray wanted = name.toUtf8();
  for (guint i = 0; i < handle_->mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle_->mdb->catalog, i));
    if (entry->object_type != MDB_TABLE || wanted != entry->object_name) continue;
    // The handles object exists before the table is read, so a definition whose columns cannot be
    // read is freed when the throw unwinds.
    auto handles = std::make_unique<JetTable::Handles>();
    handles->mdb = handle_->mdb;
    handles->table = mdb_read_table(entry);
    if (!handles->table || !mdb_read_columns(handles->table))
      throw JetError(QStringLiteral("the Jet reader cannot read the definition of table %1").arg(name));
    return std::make_unique<JetTable>(std::move(handles));
  }
  throw JetError(QStringLiteral("no table %1").arg(name));
}

JetTable::JetTable(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {
  MdbTableDef* table = handles_->table;
  // nextRow cracks each row into an array of MDB_MAX_COLS fields, so a larger column count must
  // not get past this point. The list must also be as long as the count, since the loop below
  // indexes it by that count.
  if (table->num_cols > MDB_MAX_COLS || table->columns->len != table->num_cols)
    throw JetError(QStringLiteral("table %1 has a damaged column list").arg(name()));
  const bool jet3 = handles_->mdb->f->jet_version == MDB_VER_JET3;
  for (guint i = 0; i < table->num_cols; ++i) {
    const auto* mdbColumn = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
    JetColumn column;
    column.name = libmdbText(mdbColumn->name);
    column.jetType = mdbColumn->col_type;
    column.kind = kindOf(mdbColumn->col_type);
    column.jetTypeName = typeNameOf(mdbColumn->col_type);
    // Jet 4 keeps text as UCS-2: the size is in bytes.
    if (column.kind == ColumnKind::Text) column.textWidth = jet3 ? mdbColumn->col_size : mdbColumn->col_size / 2;
    columns_.push_back(column);
  }
  // Puts the table before its first row, so the first nextRow call starts there.
  mdb_rewind_table(table);
}

JetTable::~JetTable() = default;

QString JetTable::name() const { return libmdbText(handles_->table->name); }

bool JetTable::nextRow(std::vector<QVariant>* values) {
  MdbHandle* mdb = handles_->mdb;
  MdbTableDef* table = handles_->table;
  if (!mdb_fetch_row(table)) return false;
  // The row just read is the one before cur_row on the page in pg_buf; crack it again to tell
  // Null from a zero-length value, which libmdb's bound values do not.
  int start = 0;
  size_t size = 0;
  // The fetch has already moved cur_row on, so the row wanted is cur_row - 1; a cur_row of 0 would
  // give row -1.
  if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0)
    throw JetError(QStringLiteral("table %1 has a damaged row").arg(name()));
  std::array<MdbField, MDB_MAX_COLS> fields{};
  const int count = mdb_crack_row(table, start, size, fields.data());
  if (count < 0 || count > int(columns_.size()))
    throw JetError(QStringLiteral("table %1 has a damaged row").arg(name()));
  // Every slot starts as null, which clears the previous row and leaves null in a column for which
  // this row has no field.
  values->assign(columns_.size(), QVariant());
  for (int i = 0; i < count; ++i) {
    const MdbField& field = fields[size_t(i)];
    // The column number indexes both values and columns_, so it is checked before either is
    // touched.
    if (field.colnum < 0 || field.colnum >= int(columns_.size()))
      throw JetError(QStringLiteral("table %1 has a damaged row").arg(name()));
    const JetColumn& column = columns_[size_t(field.colnum)];
    (*values)[size_t(field.colnum)] = valueOf(column, field.start, field.siz, field.is_null != 0);
  }
  return true;
}

QVariant JetTable::valueOf(const JetColumn& column, int start, int size, bool isNull) const {
  // A Boolean lives in the null mask: set means True.
  if (column.kind == ColumnKind::Boolean) return QVariant(!isNull);
  if (isNull || column.kind == ColumnKind::LeftOut) return {};
  MdbHandle* mdb = handles_->mdb;
  // The value is read straight from the page buffer, so its whole range must lie within one page.
  // With 4096-byte pages, start 4090 and size 8 end at 4098 and are refused.
  if (start < 0 || size < 0 || start + size > int(mdb->fmt->pg_size))
    throw JetError(QStringLiteral("table %1 has a value outside its page").arg(name()));
  const int expected = fixedSize(column.jetType);
  // The readers below take a set number of bytes whatever size says, so a Long stated as 2 bytes
  // would be read past its end.
  if (expected != 0 && size != expected)
    throw JetError(QStringLiteral("table %1 has a damaged value in column %2").arg(name(), column.name));
  const auto* bytes = static_cast<const unsigned char*>(mdb->pg_buf) + start;
  switch (column.kind) {
    case ColumnKind::Byte: return QVariant(int(bytes[0]));
    case ColumnKind::Integer: return QVariant(int(littleEndianInteger(bytes, 2)));
    case ColumnKind::Long: return QVariant(int(littleEndianInteger(bytes, 4)));
    case ColumnKind::Single: return QVariant(littleEndianSingle(bytes));
    case ColumnKind::Double:
      // Currency is stored as a whole number of ten-thousandths: 25000 becomes 2.5. Amounts beyond
      // 2^53 such units can lose their last digits in a double.
      if (column.jetType == MDB_MONEY) return QVariant(double(littleEndianInteger(bytes, 8)) / 10000.0);
      return QVariant(littleEndianDouble(bytes));
    case ColumnKind::Date: {
      const QDateTime date = jetDateTime(littleEndianDouble(bytes));
      // One date that cannot be represented stops the whole conversion instead of turning into
      // Null.
      if (!date.isValid())
        throw JetError(QStringLiteral("table %1 has a date out of range in column %2").arg(name(), column.name));
      return QVariant(date);
    }
    case ColumnKind::Text:
    case ColumnKind::Memo: {
      const std::unique_ptr<char, GFreeDeleter> text(
          mdb_col_to_string(mdb, mdb->pg_buf, start, column.jetType, size));
      return QVariant(text ? libmdbText(text.get()) : QString());
    }
    // Both kinds have returned above; they are listed so that the switch names every ColumnKind.
    case ColumnKind::Boolean:
    case ColumnKind::LeftOut: break;
  }
  return {};
}

}  // namespace korvian::jet

#pragma once

namespace korvian::dao {

// Field types, numbered as the engine numbers them (TableDef field types, Field::Type()).
enum DataType : int {
  dbBoolean = 1,
  dbByte = 2,
  dbInteger = 3,  // signed 16 bit
  dbLong = 4,     // signed 32 bit
  dbSingle = 6,
  dbDouble = 7,
  dbDate = 8,
  dbText = 10,  // width 1..255 characters, 255 when none is given
  dbMemo = 12,  // text without the 255-character limit
};

// Text and Memo: the types whose values are text.
constexpr bool isTextType(DataType type) { return type == dbText || type == dbMemo; }

// Field attributes.
enum FieldAttribute : int {
  dbFixedField = 1,
  dbVariableField = 2,
  dbAutoIncrField = 16,
};

// Kinds of recordset for Database::OpenRecordset.
enum RecordsetType : int {
  dbOpenDefault = 0,  // table-type for a bare table name, else dynaset
  dbOpenTable = 1,
  dbOpenDynaset = 2,
  dbOpenSnapshot = 4,
  dbOpenForwardOnly = 8,
};

// Options of Database::OpenRecordset. The deny options (table-type recordsets) hold for other
// processes while the recordset is open: they can no longer open the table (dbDenyRead) or
// open it for writing (dbDenyWrite), 3008; the open itself is refused with 3262 while another
// process has the table open (for writing, with dbDenyWrite alone).
enum RecordsetOption : int {
  dbDenyWrite = 1,
  dbDenyRead = 2,
  dbReadOnly = 4,
};

// Table attributes: the engine's own tables carry dbSystemObject; user tables 0.
enum TableAttribute : int {
  dbSystemObject = static_cast<int>(0x80000002),
};

// Open modes of Workspace::OpenDatabase.
enum class OpenMode {
  Shared,          // read and write, others may open it too (the default)
  SharedReadOnly,  // read only, others may open it too
  Exclusive,       // read and write, nobody else (in any process) may open it
  ExclusiveReadOnly,
};

// The locale string the programs pass when they create their databases.
inline constexpr const char* dbLangGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";

}  // namespace korvian::dao

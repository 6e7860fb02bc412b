#pragma once

// Data-access objects over SQLite: the database layer of every store of the system.
//
// How to use:
//   using namespace korvian::dao;
//   Database db = DBEngine::instance().CreateDatabase(path, QString(dbLangGeneral) + ";PWD=" + pwd);
//   TableDef td = db.CreateTableDef("Streets");
//   Field id = td.CreateField("StreetID", dbLong);
//   id.setAttributes(dbAutoIncrField);
//   td.Fields().Append(id);
//   Field name = td.CreateField("Name", dbText);      // width 255
//   name.setAllowZeroLength(true);
//   td.Fields().Append(name);
//   Index pk = td.CreateIndex("StreetID");
//   pk.Fields().Append(pk.CreateField("StreetID"));
//   pk.setPrimary(true);
//   td.Indexes().Append(pk);
//   db.TableDefs().Append(td);                        // 3010 when the table exists
//   // Shorter: td.AppendField("PLZ", dbText, 5); td.AppendIndex("Name", {"Name"});
//
//   Recordset rs = db.OpenRecordset("Streets");       // table-type
//   rs.AddNew();
//   int newId = rs.Fields("StreetID").toInt();        // readable before Update
//   rs.Fields("Name") = QStringLiteral("Hauptstraße");
//   rs.Update();
//   rs.setIndex("Name");
//   rs.Seek("=", {QStringLiteral("HAUPTSTRASSE")});   // text compares without case
//   while (!rs.NoMatch() && !rs.Eof()) { ...; rs.MoveNext(); }
//
//   db.Execute("DELETE * FROM [Streets] WHERE StreetID Between ? and ?", {9, 3});
//   Recordset q = db.OpenRecordset("SELECT * FROM Streets WHERE Name Like 'Haupt*'",
//                                  dbOpenForwardOnly);
//   for (; !q.Eof(); q.MoveNext()) { QVariant v = q.Fields("Name"); /* null QVariant = Null */ }
//
// Table-type, dynaset and snapshot recordsets hold no read between calls: each move, seek and
// count sees what other processes committed (a forward-only one over more than 256 rows holds its
// query until it has read its end or closes). Table-type recordsets may deny other processes reading or writing their table
// while open (dbDenyRead, dbDenyWrite).
// Every failure is a korvian::VbError carrying the engine's error number (jet_errors.h).
// Writes are batched in an implicit transaction, committed when the Qt event loop runs, at
// DBEngine::Idle() (call it before raising an event others react to, and per step of a bulk
// job) and at close. Field values are QVariant: Date fields QDateTime (the stored wall clock
// without zone, time spec Qt::UTC), Boolean fields bool. checkDatabaseIntegrity checks a file
// with the layer's collation registered.
// Passwords are passed by the callers, who read them from their settings.

#include "platform/dao/file/integrity_check.h"  // IWYU pragma: export
#include "platform/dao/handles/database.h"     // IWYU pragma: export
#include "platform/dao/handles/db_engine.h"    // IWYU pragma: export
#include "platform/dao/handles/recordset.h"    // IWYU pragma: export
#include "platform/dao/handles/table_def.h"    // IWYU pragma: export
#include "platform/dao/storage/dao_types.h"    // IWYU pragma: export
#include "platform/dao/storage/jet_errors.h"   // IWYU pragma: export

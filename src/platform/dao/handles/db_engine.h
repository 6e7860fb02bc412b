#pragma once

#include "platform/dao/handles/database.h"
#include "platform/dao/storage/dao_types.h"

#include <QString>

#include <memory>

namespace korvian::dao {

namespace detail {
class WorkspaceState;
}

// A session of the engine holding open databases. The default workspace (Workspaces(0)) needs
// no creation; closing another workspace closes its databases.
class Workspace {
 public:
  Workspace();
  QString Name() const;
  QString UserName() const;

  // Opens a database file. exclusive: nobody else, in any process, may open it while it is open
  // (refused with 3045 when it is open elsewhere; others are then refused with 3356). readOnly:
  // no writes through this handle. connect may carry ";PWD=<password>" (3031 when the file's
  // password does not match; a file without a password opens with any).
  // Errors: 3024 missing file, 3044 missing folder, 3343 not a database, 3051 no permission.
  Database OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false,
                        const QString& connect = {});
  // Creates a new empty database file (3204 when the file exists), handed back open (shared).
  // locale is the locale string, optionally followed by ";PWD=<password>".
  Database CreateDatabase(const QString& path, const QString& locale = QString::fromLatin1(dbLangGeneral));

  int DatabaseCount() const;  // open databases of this workspace
  Database Databases(int index) const;
  void Close();

  // Explicit transactions over the workspace's databases (nested up to five levels). A file
  // takes its write lock only once something is written to it in the transaction; a database
  // opened inside joins it, one closed inside is committed or rolled back with the others.
  // Event pumps inside commit nothing. A failing commit still ends the level on every other
  // database; the first failure is raised.
  void BeginTrans();
  void CommitTrans();
  void Rollback();

 private:
  friend class DBEngine;
  explicit Workspace(std::shared_ptr<detail::WorkspaceState> state);
  std::shared_ptr<detail::WorkspaceState> state_;
};

// The engine of this process.
class DBEngine {
 public:
  static DBEngine& instance();

  Workspace Workspaces(int index);  // 0 is the default workspace
  int WorkspaceCount() const;
  Workspace CreateWorkspace(const QString& name, const QString& user, const QString& password);
  // Shorthands through the default workspace.
  Database OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false,
                        const QString& connect = {});
  Database CreateDatabase(const QString& path, const QString& locale = QString::fromLatin1(dbLangGeneral));

  // Compacts the closed file src into the new file dst (3204 when dst exists). srcConnect may
  // carry the password; the copy keeps it. Refused with 3045 while src is open anywhere; dst
  // appears only complete and synced. The source is never changed.
  void CompactDatabase(const QString& src, const QString& dst, const QString& dstLocale = {},
                       int options = 0, const QString& srcConnect = {});
  // Compacts the closed file path and replaces it atomically by the compacted copy; on any
  // failure the original stays as it was. keepCopyAt, when given, receives a second copy of the
  // compacted file (a backup the caller keeps), replacing a file there.
  void CompactInPlace(const QString& path, const QString& connect = {}, const QString& keepCopyAt = {});

  // Commits every pending implicit write batch (also done at event pumps and at close). A batch
  // that cannot be written is raised by the next call on its database (by the next open of the
  // file when its last handle is gone); the others are committed all the same.
  void Idle();
  // Frees the cached pages that no open transaction holds, in every open database (a bulk job
  // calls it between its steps so that its memory does not grow with what it has written).
  void ReleaseMemory();
  QString Version() const;

 private:
  DBEngine();
  ~DBEngine();
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace korvian::dao

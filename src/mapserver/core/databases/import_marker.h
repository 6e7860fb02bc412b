#pragma once

// The marks of an import in its map folder
// ========================================
// "Import.run" stands in the map folder while an import runs there (the file imported; "keep"
// on a second line when the run keeps its temporary node databases). Every end of the run in
// this process removes it, so a mark found while no run of this process works on the folder
// was left by a server that was killed. Its recovery removes the run's temporary node databases
// and records the file in "Import.incomplete": the tiles it wrote may hold places without roads.
// A run that fails after it began to write is recorded alike, with its error after a tab, so
// that the message tells an interrupted import (import again) from a failed one (look at the
// error). While the map is incomplete, an
// object that opens the folder removes the tile files that stand for missing tiles
// (bare_tiles.h). A later import of that file that ends without error takes it off the list again.

#include <QString>
#include <QStringList>

namespace korvian::mapserver {

class ImportMarker {
 public:
  ImportMarker(QString mapFolder, const QString& file, bool keepsNodeStore);
  ~ImportMarker();
  ImportMarker(const ImportMarker&) = delete;
  ImportMarker& operator=(const ImportMarker&) = delete;

  // The run ended without error: its file is complete in the map again.
  void completed();
  // The run failed after it began to write: the map is incomplete until the file is imported
  // without error. error: what the run reported.
  void failed(const QString& error);
  // The run was ended before its end (its object closed down): the map is incomplete until the
  // file is imported again.
  void interrupted();

 private:
  QString mapFolder_;
  QString file_;
};

// Recovers from an import that a killed server left in the folder and, on an incomplete map,
// removes the tiles that stand for missing ones (nothing while a run of this process is at work
// there); true when it found a killed import.
bool RecoverInterruptedImport(const QString& mapFolder);
// The files whose import was interrupted or failed, as the incomplete mark lists them.
QStringList InterruptedImports(const QString& mapFolder);
// The message on a map with interrupted or failed imports, with the error of each failed one;
// empty for a complete map.
QString IncompleteMapText(const QString& mapFolder);

}  // namespace korvian::mapserver

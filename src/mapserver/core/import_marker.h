#pragma once

// The marks of an import in its map folder
// ========================================
// "Import.run" stands in the map folder while an import runs there (the file imported; "keep"
// on a second line when the run keeps its temporary node databases). Every end of the run in
// this process removes it, so a mark found while no run of this process works on the folder
// was left by a server that was killed. Its recovery removes the run's temporary node databases
// and records the file in "Import.incomplete": the tiles it wrote may hold places without roads.
// A later import of that file that ends without error takes it off the list again.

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

 private:
  QString mapFolder_;
  QString file_;
};

// Recovers from an import that a killed server left in the folder (nothing when there is none,
// or when a run of this process is at work there); true when it found one.
bool RecoverInterruptedImport(const QString& mapFolder);
// The files whose import was interrupted, as the incomplete mark lists them.
QStringList InterruptedImports(const QString& mapFolder);
// The message on a map with interrupted imports; empty for a complete map.
QString IncompleteMapText(const QString& mapFolder);

}  // namespace korvian::mapserver

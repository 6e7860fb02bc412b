#include "common/files/file_functions.h"

#include "common/files/path_functions.h"

#include <QFileInfo>

namespace korvian {

bool DateiExistiert(const QString& pfad, bool leer) {
  if (pfad.isEmpty()) {
    return false;
  }
  const QFileInfo info(pfad);
  if (!info.exists()) {
    return false;
  }
  // Only the name counts: folders such as ~/.local hold every file of the program folder.
  if (leer || !NurDateiname(pfad).contains(QLatin1Char('.'))) {
    return true;
  }
  const qint64 laenge = info.isDir() ? 0 : info.size();
  return laenge > 0;
}

}  // namespace korvian

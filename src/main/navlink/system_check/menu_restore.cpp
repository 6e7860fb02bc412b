/*
 * Overwrites the active menu file with the standard one in a single atomic write; on failure
 * `fehler` gets the path of the file concerned and the system's reason.
 */
#include "main/navlink/system_check/menu_restore.h"

#include "common/files/atomic_file.h"
#include "platform/settings/program_folder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace korvian {

bool standardMenueWiederherstellen(const QString& programmOrdner, QString* fehler) {
  const QString standard = programPath(programmOrdner, QStringLiteral("Data\\Menu\\menu_standard.ini"));
  const QString menue = programPath(programmOrdner, QStringLiteral("Data\\Menu\\menu.ini"));
  QFile quelle(standard);
  if (!quelle.open(QIODevice::ReadOnly)) {
    *fehler = standard + QStringLiteral(": ") + quelle.errorString();
    // Nothing has been written up to here, so `menu.ini` is untouched.
    return false;
  }
  if (!writeFileAtomically(menue, quelle.readAll())) {
    *fehler = menue + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace korvian

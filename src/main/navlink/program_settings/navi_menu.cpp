/*
 * Builds the new touch menu in a side file from the template and swaps it in as the last step, so
 * a failure before that leaves the menu in use alone.
 */
#include "main/navlink/program_settings/navi_menu.h"

#include "common/files/atomic_file.h"
#include "common/files/durable_replace.h"
#include "common/files/ini_file.h"
#include "platform/settings/program_folder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace korvian {

bool naviMenueEinbinden(const QString& programmOrdner, const QString& pic5, QString* fehler) {
  const QString vorlage = programPath(programmOrdner, QStringLiteral("Data\\Menu\\menu_navi.ini"));
  const QString menue = programPath(programmOrdner, QStringLiteral("Data\\Menu\\menu.ini"));
  const QString neu = menue + QStringLiteral(".new");
  QFile quelle(vorlage);
  if (!quelle.open(QIODevice::ReadOnly)) {
    *fehler = vorlage + QStringLiteral(": ") + quelle.errorString();
    return false;
  }
  // The reason is formed from errno before the side file is removed, because the removal can
  // change errno.
  const auto scheitern = [&](const QString& pfad) {
    *fehler = pfad + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(neu);
    return false;
  };
  if (!writeFileAtomically(neu, quelle.readAll())) return scheitern(neu);
  INISchreiben(neu, QStringLiteral("1"), QStringLiteral("PIC5"), pic5);
  // Reading the key back is what shows that the picture arrived; only then may the file replace
  // menu.ini.
  if (SystemAPI::INILesen(neu, QStringLiteral("1"), QStringLiteral("PIC5")) != pic5) return scheitern(neu);
  if (!replaceFileDurably(neu, menue)) return scheitern(menue);
  return true;
}

}  // namespace korvian

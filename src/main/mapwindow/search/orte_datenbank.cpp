/*
 * Locates and opens the password-protected cities database for the code that looks up places. An
 * empty result from oeffne means there are no places this time, and the caller goes on without
 * them. The notice about a missing file is held back by a flag until fensterGeladen clears it.
 */
#include "main/mapwindow/search/orte_datenbank.h"

#include "common/run/clock.h"
#include "common/vb/vb_error.h"
#include "main/shell/notices/notice_sink.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QFileInfo>

namespace korvian {

QString orteDatenbankPasswort() {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Maps"),
                               QStringLiteral("CitiesPassword"),
                               QStringLiteral(KORVIAN_CITIES_DB_DEFAULT_PASSWORD));
}

OrteDatenbank::OrteDatenbank(OrteZugang zugang) : zugang_(std::move(zugang)) {}

QString OrteDatenbank::pfad(const QString& programmPfad) {
  return QDir(programmPfad).filePath(QStringLiteral("Maps/Cities_DB.res"));
}

const Clock& OrteDatenbank::clock() const {
  return zugang_.clock != nullptr ? *zugang_.clock : systemClock();
}

std::optional<dao::Database> OrteDatenbank::oeffne() {
  if (!QFileInfo::exists(pfad())) {
    if (!hinweisGezeigt_ && zugang_.notices != nullptr) {
      zugang_.notices->Hinweis(QStringLiteral("Error by loading Maps\\Cities_DB.res!"), 0, true, 120);
    }
    // Set even when no notice sink is there, so each window load has one chance to tell.
    hinweisGezeigt_ = true;
    return std::nullopt;
  }
  try {
    // The password goes into the connect string, after ";PWD=".
    return dao::DBEngine::instance().OpenDatabase(pfad(), true, true, QStringLiteral(";PWD=") + zugang_.passwort);
  } catch (const VbError&) {
    return std::nullopt;  // in use by an import, or damaged: nothing found this time
  }
}

}  // namespace korvian

#include "tracks/track_settings.h"

#include "platform/registry.h"

#include <QRandomGenerator>

namespace korvian {

namespace {

const QString kPasswordValue = QStringLiteral("DatabasePassword");
constexpr int kMadePasswordLength = 24;

// A password of this user's own, for track databases not made yet.
QString madePassword() {
  static const QLatin1StringView letters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  QString password;
  for (int i = 0; i < kMadePasswordLength; ++i) {
    password += letters.at(static_cast<qsizetype>(QRandomGenerator::system()->bounded(static_cast<quint32>(letters.size()))));
  }
  return password;
}

}  // namespace

QString trackDatabasePassword() {
  const QString key = QString::fromLatin1(kTrackStoreSettingsKey);
  QString password = Registry::StringLesen(Registry::HKEY_CURRENT_USER, key, kPasswordValue);
  if (password.isEmpty()) {
    password = madePassword();
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, kPasswordValue, password);
  }
  return password;
}

}  // namespace korvian

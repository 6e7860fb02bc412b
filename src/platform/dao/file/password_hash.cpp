#include "platform/dao/file/password_hash.h"

#include <QCryptographicHash>
#include <QHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace korvian::dao::detail {
namespace {

constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                            kKeyLength);
}

// Stored hashes this process made or found matching, with a digest of their password: every
// further open of such a file (one per handle and per process start of a store) skips the
// deliberately slow derivation.
QHash<QString, QByteArray>& confirmedPasswords() {
  static QHash<QString, QByteArray> confirmed;
  return confirmed;
}

QByteArray digestOf(const QString& password) {
  return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

}  // namespace

QString hashPassword(const QString& password) {
  QByteArray salt(16, '\0');
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                       reinterpret_cast<quint32*>(salt.data() + salt.size()));
  const QString stored =
      QStringLiteral("pbkdf2-sha256:%1:%2:%3")
          .arg(kIterations)
          .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(password, salt, kIterations).toHex()));
  confirmedPasswords().insert(stored, digestOf(password));
  return stored;
}

bool passwordMatches(const QString& password, const QString& stored) {
  const auto confirmed = confirmedPasswords().constFind(stored);
  if (confirmed != confirmedPasswords().constEnd() && *confirmed == digestOf(password)) return true;
  const QStringList parts = stored.split(QLatin1Char(':'));
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
  const QByteArray actual = derive(password, QByteArray::fromHex(parts[2].toLatin1()), parts[1].toInt());
  if (expected.size() != actual.size() || expected.isEmpty()) return false;
  unsigned char difference = 0;  // constant time
  for (qsizetype i = 0; i < actual.size(); ++i) difference |= static_cast<unsigned char>(actual[i] ^ expected[i]);
  if (difference != 0) return false;
  confirmedPasswords().insert(stored, digestOf(password));
  return true;
}

}  // namespace korvian::dao::detail

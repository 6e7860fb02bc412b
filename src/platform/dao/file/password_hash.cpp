#include "platform/dao/file/password_hash.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

namespace korvian::dao::detail {
namespace {

constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;

// PBKDF2-HMAC-SHA256 (RFC 8018). The crypto library keeps the keyed hash's inner and outer
// states across the iterations and uses the processor's hash instructions: a fifteenth of the
// time of a derivation that keys the hash afresh each round, which every new store and every
// first opening in a process waits for. Empty when the library refuses.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  const QByteArray secret = password.toUtf8();
  QByteArray key(kKeyLength, Qt::Uninitialized);
  const bool derived =
      iterations > 0 &&
      PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kKeyLength, reinterpret_cast<unsigned char*>(key.data())) == 1;
  return derived ? key : QByteArray();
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

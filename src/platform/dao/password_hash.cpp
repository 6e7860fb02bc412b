/*
 * Turns a password into a salted PBKDF2 text and checks a password against such a text. The text
 * carries its own salt and iteration count, so checking needs nothing else.
 */
#include "platform/dao/password_hash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace korvian::dao::detail {
namespace {

// Applies to new hashes only; stored ones are checked with the count written in them.
constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                            kKeyLength);
}

}  // namespace

QString hashPassword(const QString& password) {
  QByteArray salt(16, '\0');
  // Filled as four 32-bit words, so the salt size must stay a multiple of 4.
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                       reinterpret_cast<quint32*>(salt.data() + salt.size()));
  return QStringLiteral("pbkdf2-sha256:%1:%2:%3")
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(password, salt, kIterations).toHex()));
}

bool passwordMatches(const QString& password, const QString& stored) {
  const QStringList parts = stored.split(QLatin1Char(':'));
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
  const QByteArray actual = derive(password, QByteArray::fromHex(parts[2].toLatin1()), parts[1].toInt());
  // An unreadable count parses as 0, for which Qt derives an empty key; the empty check keeps that
  // from matching an empty digest.
  if (expected.size() != actual.size() || expected.isEmpty()) return false;
  unsigned char difference = 0;  // constant time
  for (qsizetype i = 0; i < actual.size(); ++i) difference |= static_cast<unsigned char>(actual[i] ^ expected[i]);
  return difference == 0;
}

}  // namespace korvian::dao::detail

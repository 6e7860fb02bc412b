#include "platform/dao/file/password_hash.h"

#include <gtest/gtest.h>

namespace korvian::dao {
namespace {

using detail::hashPassword;
using detail::passwordMatches;

// A stored text written elsewhere: PBKDF2-HMAC-SHA256 of "passwd" with salt "salt", one
// iteration (the published test vector, first 32 bytes).
const QString kForeign = QStringLiteral(
    "pbkdf2-sha256:1:73616c74:55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");

// Every answer is asked twice: the second may come from what the first confirmed.
void expectMatch(const QString& password, const QString& stored, bool matches) {
  for (int attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_EQ(passwordMatches(password, stored), matches) << qPrintable(password) << ", attempt " << attempt;
  }
}

TEST(PasswordHashTest, OnlyTheRightPasswordMatchesAgainAndAgain) {
  const QString made = hashPassword(QStringLiteral("Geheim"));
  expectMatch(QStringLiteral("Geheim"), made, true);
  expectMatch(QStringLiteral("passwd"), kForeign, true);
  for (const QString& stored : {made, kForeign}) {
    for (const QString& wrong : {QStringLiteral("geheim"), QStringLiteral("Passwd"), QStringLiteral("passwd "), QString()}) {
      expectMatch(wrong, stored, false);
    }
  }
  // The same password with another salt or another digest is another stored text.
  QString tampered = made;
  tampered.back() = tampered.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
  expectMatch(QStringLiteral("Geheim"), tampered, false);
  expectMatch(QStringLiteral("passwd"), QString(kForeign).replace(QStringLiteral(":1:"), QStringLiteral(":2:")), false);
  EXPECT_NE(hashPassword(QStringLiteral("Geheim")), made);
}

// Stored texts of many iterations, as every store holds: the published vector of 4,096 and one of
// the 20,000 a store is made with (derived independently of this library), so stores written by
// earlier builds keep opening with their password.
TEST(PasswordHashTest, StoredTextsOfManyIterationsMatchTheirPassword) {
  const QString published = QStringLiteral(
      "pbkdf2-sha256:4096:73616c74:c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
  const QString store = QStringLiteral(
      "pbkdf2-sha256:20000:8f1c2a9d4b6e03f7a15c9e2d7b4086f1:"
      "376aa5e4fd621575d6126018bae49e3bf785fc36bd6235692be4a7ba09c58af6");
  expectMatch(QStringLiteral("password"), published, true);
  expectMatch(QStringLiteral("Spurbuch"), store, true);
  expectMatch(QStringLiteral("spurbuch"), store, false);
}

TEST(PasswordHashTest, MalformedStoredTextsMatchNothing) {
  for (const char* stored : {"", "plain", "pbkdf2-sha256:1000:00", "md5:1:00:00", "pbkdf2-sha256:1000:zz:",
                             "pbkdf2-sha256:0:73616c74:00", "pbkdf2-sha256:x:73616c74:00"}) {
    expectMatch(QString(), QString::fromLatin1(stored), false);
    expectMatch(QStringLiteral("x"), QString::fromLatin1(stored), false);
  }
}

}  // namespace
}  // namespace korvian::dao

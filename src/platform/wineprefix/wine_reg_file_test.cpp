/*
 * Checks parsing, lookup and editing of whole registry files, against the shared fixture
 * `kSystemReg` and short files written inline. Edits are judged by their effect on the text: the
 * file is split into lines before and after, and the one block that differs must hold exactly the
 * expected lines. An edit that disturbed a line elsewhere would widen that block and fail the
 * case.
 */
#include "platform/wineprefix/wine_reg_file.h"

#include "platform/wineprefix/testing/test_prefix.h"

#include <gtest/gtest.h>

namespace korvian::wine {
namespace {

using testing::kSystemReg;

// A fixed time keeps the stamp of a new section predictable. The head shows the seconds as they
// are; the `#time=` line counts 100 ns steps since 1601 in hex: (1800000000 + 11644473600) * 10^7
// = 0x1dda4c66b338000.
constexpr qint64 kZeit = 1800000000;

// The lines of `nachher` that differ from `vorher`, where only lines were replaced,
// inserted or removed in one place.
struct Unterschied {
  QList<QByteArray> entfernt;
  QList<QByteArray> eingefuegt;
};
// Drops the lines both texts share at the start, then those they share at the end; the rest is the
// changed block. Identical inputs give two empty lists.
Unterschied unterschied(const QByteArray& vorher, const QByteArray& nachher) {
  const QList<QByteArray> a = vorher.split('\n');
  const QList<QByteArray> b = nachher.split('\n');
  qsizetype anfang = 0;
  while (anfang < a.size() && anfang < b.size() && a.at(anfang) == b.at(anfang)) ++anfang;
  qsizetype endeA = a.size();
  qsizetype endeB = b.size();
  // The end may not move back past `anfang`, or a repeated line would count as both start and end.
  // From x,"",y to x,"","",y the start takes two lines and the end takes y, which leaves one
  // inserted blank line.
  while (endeA > anfang && endeB > anfang && a.at(endeA - 1) == b.at(endeB - 1)) {
    --endeA;
    --endeB;
  }
  return {a.mid(anfang, endeA - anfang), b.mid(anfang, endeB - anfang)};
}

TEST(WineRegDatei, ReadsKeysValuesAndHead) {
  const RegDatei datei = RegDatei::ausBytes(kSystemReg);
  EXPECT_TRUE(datei.win64());
  // Without an `#arch=win64` line the flag stays false.
  EXPECT_FALSE(RegDatei::ausBytes("WINE REGISTRY Version 2\n\n[A] 1\n\"x\"=\"y\"\n").win64());
  // Key and value name are both spelled in another case than in the next lookup, and must still be
  // found.
  ASSERT_NE(datei.wert(QStringLiteral("software\\NAVI"), QStringLiteral("both")), nullptr);
  EXPECT_EQ(datei.wert(QStringLiteral("Software\\Navi"), QStringLiteral("Both"))->alsText(), QStringLiteral("native"));
  EXPECT_EQ(datei.wert(QStringLiteral("Software\\Navi"), QStringLiteral("Missing")), nullptr);
  const RegWert* link = datei.wert(QStringLiteral("System\\CurrentControlSet\\Control"), QStringLiteral("Link"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->typ, 6);
  // 17 bytes stand on the first line and 3 on the second.
  EXPECT_EQ(link->daten.size(), 20);  // both lines of the continued value
  EXPECT_EQ(datei.unterschluessel(QStringLiteral("Software")),
            (QStringList{QStringLiteral("Microsoft"), QStringLiteral("Navi"), QStringLiteral("Wine"),
                         QStringLiteral("Wow6432Node")}));
  EXPECT_TRUE(datei.hatSchluessel(QStringLiteral("System\\CurrentControlSet")));  // implied by a deeper key
  // A mere string prefix of "Software\Navi" is no key: matching has to stop at separators.
  EXPECT_FALSE(datei.hatSchluessel(QStringLiteral("Software\\Nav")));
  EXPECT_EQ(datei.werte(QStringLiteral("Software\\Navi")),
            (QList<Registry::ValueInfo>{{QStringLiteral("Both"), 1}, {QStringLiteral("NativeOnly"), 1}}));
}

TEST(WineRegDatei, ReadsDefaultValuesAndEscapedKeyNames) {
  const RegDatei datei = RegDatei::ausBytes(
      "WINE REGISTRY Version 2\n\n[Software\\\\K\\x00fcche\\\\a\\]b] 1\n@=\"standard\"\n\"x\"=dword:00000001\n");
  const QString key = QStringLiteral("Software\\Küche\\a]b");
  // The empty name asks for the `@` line.
  ASSERT_NE(datei.wert(key, QString()), nullptr);
  EXPECT_EQ(datei.wert(key, QString())->alsText(), QStringLiteral("standard"));
  // The "c" after "ü" is itself a hex digit, so the short form `\xfcc` would read as one
  // character; hence the four digits.
  EXPECT_EQ(wineSchluesselText(key), QByteArray("Software\\\\K\\x00fcche\\\\a\\]b"));
}

TEST(WineRegDatei, ChangesTouchOnlyTheirOwnLines) {
  struct Fall {
    const char* name;
    std::function<void(RegDatei&)> aenderung;
    QList<QByteArray> entfernt;
    QList<QByteArray> eingefuegt;
  };
  // An empty list means that nothing was removed or nothing inserted. The first case looks up
  // "SOFTWARE\navi" and "BOTH" but expects `"Both"=` back, so replacing keeps the name as the file
  // spells it. The last one expects a blank line after the new section.
  const std::vector<Fall> faelle = {
      {"replace a value",
       [](RegDatei& d) { d.setzen(QStringLiteral("SOFTWARE\\navi"), QStringLiteral("BOTH"), RegWert::text(QStringLiteral("neu")), kZeit); },
       {"\"Both\"=\"native\""},
       {"\"Both\"=\"neu\""}},
      {"add a value to a key without values",
       [](RegDatei& d) { d.setzen(QStringLiteral("Software\\Wine\\Ports"), QStringLiteral("COM20"), RegWert::text(QStringLiteral("/dev/pts/3")), kZeit); },
       {},
       {"\"COM20\"=\"/dev/pts/3\""}},
      {"replace a continued value",
       [](RegDatei& d) { d.setzen(QStringLiteral("System\\CurrentControlSet\\Control"), QStringLiteral("Link"), RegWert::dword(1), kZeit); },
       {"\"Link\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\\", "  00,5c,00"},
       {"\"Link\"=dword:00000001"}},
      {"delete a value",
       [](RegDatei& d) { EXPECT_TRUE(d.wertLoeschen(QStringLiteral("Software\\Navi"), QStringLiteral("NativeOnly"))); },
       {"\"NativeOnly\"=\"n\""},
       {}},
      {"new key",
       [](RegDatei& d) { d.setzen(QStringLiteral("Software\\Korvian\\Neu"), QString(), RegWert::text(QStringLiteral("ü")), kZeit); },
       {},
       {"[Software\\\\Korvian\\\\Neu] 1800000000", "#time=1dda4c66b338000", "@=\"\\xfc\"", ""}},
  };
  for (const Fall& fall : faelle) {
    // Parsed anew for each case, so no edit builds on an earlier one.
    RegDatei datei = RegDatei::ausBytes(kSystemReg);
    fall.aenderung(datei);
    const Unterschied u = unterschied(kSystemReg, datei.bytes());
    EXPECT_EQ(u.entfernt, fall.entfernt) << fall.name;
    EXPECT_EQ(u.eingefuegt, fall.eingefuegt) << fall.name;
    // What was written reads back.
    EXPECT_EQ(RegDatei::ausBytes(datei.bytes()).bytes(), datei.bytes()) << fall.name;
  }
}

TEST(WineRegDatei, DeletesOnlyKeysWithoutSubkeys) {
  RegDatei datei = RegDatei::ausBytes(kSystemReg);
  EXPECT_FALSE(datei.schluesselLoeschen(QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion")));
  EXPECT_FALSE(datei.schluesselLoeschen(QStringLiteral("Software\\Missing")));
  ASSERT_TRUE(datei.schluesselLoeschen(QStringLiteral("Software\\Wine\\Ports")));
  const Unterschied u = unterschied(kSystemReg, datei.bytes());
  // The blank line after the section goes with it. As this is the whole difference, the two
  // refused calls above changed nothing either.
  EXPECT_EQ(u.entfernt, (QList<QByteArray>{"[Software\\\\Wine\\\\Ports] 1700000000", "#time=1da0c4e2f6a1b2c", ""}));
  EXPECT_TRUE(u.eingefuegt.isEmpty());
  // This key existed only through "Ports" below it, so it vanishes together with that section.
  EXPECT_FALSE(datei.hatSchluessel(QStringLiteral("Software\\Wine")));
}

}  // namespace
}  // namespace korvian::wine

/*
 * Checks the conversion of single values in both directions with tables of file text and expected
 * type and bytes. Malformed texts must be refused, and written values must match the expected
 * spelling and read back equal. The line break in long hex data and the typed views of a value
 * have tests of their own.
 */
#include "platform/wineprefix/wine_reg_value.h"

#include <gtest/gtest.h>

namespace korvian::wine {
namespace {

struct LeseFall {
  const char* daten;
  int typ;
  QByteArray bytes;
};

// Expected bytes include the closing zero.
QByteArray utf16(const QString& text) { return RegWert::text(text).daten; }

TEST(WineRegWert, ReadsEachFormAndEscape) {
  // Raw strings hold the text just as it stands in a file. In the multi-string case the length 4
  // is given because the text contains zeros; the closing zero comes on top of them.
  const std::vector<LeseFall> faelle = {
      {R"("C:\\Programme\\Navi")", 1, utf16(QStringLiteral("C:\\Programme\\Navi"))},
      {R"("say \"hi\"\n\t")", 1, utf16(QStringLiteral("say \"hi\"\n\t"))},
      {R"("M\xfcnchen")", 1, utf16(QStringLiteral("München"))},
      {R"("\x00fca")", 1, utf16(QStringLiteral("üa"))},   // four digits before a hex digit
      {R"("\x20ac")", 1, utf16(QStringLiteral("€"))},
      {R"("a\0015")", 1, utf16(QStringLiteral("a\0015"))},  // octal before an octal digit
      {R"("\e\a")", 1, utf16(QStringLiteral("\x1b\x07"))},
      {R"(str(2):"%SystemRoot%\\x")", 2, utf16(QStringLiteral("%SystemRoot%\\x"))},
      {R"(str(7):"a\0b\0")", 7, RegWert::text(QString::fromUtf16(u"a\0b\0", 4)).daten},
      {"dword:0000002a", 4, QByteArray("\x2a\0\0\0", 4)},
      {"dword:ffffffff", 4, QByteArray("\xff\xff\xff\xff", 4)},
      {"hex:01,ff,10", 3, QByteArray("\x01\xff\x10", 3)},
      {"hex:", 3, QByteArray()},
      {"hex(2):43,00,00,00", 2, QByteArray("C\0\0\0", 4)},
      {"hex(0):", 0, QByteArray()},
      {"hex(100000):ab", 0x100000, QByteArray("\xab", 1)},
  };
  for (const LeseFall& fall : faelle) {
    const std::optional<RegWert> wert = wineWertLesen(fall.daten);
    ASSERT_TRUE(wert) << fall.daten;
    EXPECT_EQ(wert->typ, fall.typ) << fall.daten;
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(wert->daten.toHex(), fall.bytes.toHex()) << fall.daten;
  }
}

TEST(WineRegWert, RefusesBrokenData) {
  // Among these are an unclosed quote, a ninth dword digit, a three-digit byte, a type bracket
  // without ")" and a text with no known prefix.
  for (const char* daten : {R"("open)", "dword:xyz", "dword:123456789", "hex:1g", "hex:100", "str(:\"x\"",
                            "hex(zz):01", "text"}) {
    EXPECT_FALSE(wineWertLesen(daten)) << daten;
  }
}

TEST(WineRegWert, WritesAsWineDoes) {
  // The literal is split after `\x01` because a C++ hex escape takes in every hex digit that
  // follows; "\x015" would be one character.
  const std::vector<std::pair<RegWert, QByteArray>> faelle = {
      {RegWert::text(QStringLiteral("C:\\x \"y\"")), R"("C:\\x \"y\"")"},
      {RegWert::text(QStringLiteral("üa")), R"("\x00fca")"},
      {RegWert::text(QStringLiteral("üg")), R"("\xfcg")"},
      {RegWert::text(QStringLiteral("\x01" "5\x01" "9")), R"("\0015\19")"},
      {RegWert::text(QStringLiteral("a\nb\x1b")), R"("a\nb\e")"},
      {RegWert::text(QStringLiteral("%x%"), 2), R"(str(2):"%x%")"},
      {RegWert::dword(42), "dword:0000002a"},
      {RegWert::binaer(QByteArray("\x01\xff", 2)), "hex:01,ff"},
      {RegWert::binaer(QByteArray("C\0", 2), 2), "hex(2):43,00"},  // not terminated: as bytes
  };
  for (const auto& [wert, text] : faelle) {
    // Column 6 with such short data stays far from the line limit.
    EXPECT_EQ(wineWertSchreiben(wert, 6), text);
    // Reading must restore the type as well as the bytes, also for the unterminated text.
    EXPECT_EQ(wineWertLesen(text), wert) << text.constData();
  }
}

TEST(WineRegWert, ContinuesLongHexDataAtWinesColumn) {
  // As Wine wrote it for this value: 17 bytes on the line of `"SymbolicLinkValue"=`.
  const QByteArray name = "\"SymbolicLinkValue\"=";
  QByteArray bytes;
  for (int i = 0; i < 40; ++i) bytes.append(static_cast<char>(i));
  const QByteArray text = wineWertSchreiben(RegWert::binaer(bytes, 6), name.size());
  const QList<QByteArray> zeilen = text.split('\n');
  ASSERT_EQ(zeilen.size(), 2);
  // On a broken line the last byte has its comma too, so 17 commas mean 17 bytes, 00 to 10 in hex.
  // The next line therefore starts with 11.
  EXPECT_EQ(zeilen.at(0).count(','), 17);
  EXPECT_TRUE(zeilen.at(0).endsWith(",\\"));
  EXPECT_TRUE(zeilen.at(1).startsWith("  11,"));
  EXPECT_LE((name + zeilen.at(0)).size(), 80);
}

TEST(WineRegWert, TextAndNumberViews) {
  EXPECT_EQ(RegWert::text(QStringLiteral("ab")).alsText(), QStringLiteral("ab"));
  // The explicit length keeps the inner zero, where the view then ends.
  EXPECT_EQ(RegWert::text(QString::fromUtf16(u"a\0b", 3)).alsText(), QStringLiteral("a"));
  EXPECT_FALSE(RegWert::dword(1).alsText());
  EXPECT_EQ(RegWert::dword(7).alsDword(), 7u);
  // Four bytes alone make no DWORD; the type must match as well.
  EXPECT_FALSE(RegWert::binaer(QByteArray(4, '\0')).alsDword());
}

}  // namespace
}  // namespace korvian::wine

#include "main/poi/import/poi_files.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

QStringList linesOf(const QByteArray& bytes) {
  QStringList lines;
  forEachDecodedLine(bytes, [&lines](const QString& line) { lines.append(line); });
  return lines;
}

// The lines are decoded one at a time, with the encoding of the whole text: a later line that is
// no UTF-8 makes the whole file Windows-1252, as decodeText reads it.
TEST(PoiFilesTest, EachLineIsDecodedWithTheWholeTextsEncoding) {
  struct Case {
    QByteArray bytes;
    QStringList lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"\n", {""}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\n\r\n\rb\n", {"a", "", "", "", "b"}},
      {"\xEF\xBB\xBF" "9.1,48.2,\"Caf\xC3\xA9\"\r\n", {QString::fromUtf8("9.1,48.2,\"Caf\xC3\xA9\"")}},
      {"\xC3\x84rger\nStra\xDF" "e", {QString::fromUtf8("\xC3\x83\xE2\x80\x9Erger"), QString::fromUtf8("Stra\xC3\x9F" "e")}},
      {"\xE2\x82\xAC\r\n\xF0\x9F\x9A\x97", {QString::fromUtf8("\xE2\x82\xAC"), QString::fromUtf8("\xF0\x9F\x9A\x97")}},
      {"a\n\xEF\xBB\xBF" "b", {"a", QChar(0xFEFF) + QStringLiteral("b")}},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(c.bytes), c.lines) << c.bytes.toHex(' ').toStdString();
}

}  // namespace
}  // namespace korvian

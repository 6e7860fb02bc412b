/*
 * Builds property blocks byte by byte and checks the verdict of propertyBlockIsWhole on each. The
 * helpers nest as the format does: names or value records form a body, and chunk puts a length and
 * a kind before it. Chunk and value lengths can be stated falsely, which is how most of the
 * damaged blocks are made.
 */
#include "platform/jet/convert/jet_property_block.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace korvian::jet {
namespace {

// Low byte first, as the checker reads it: 400 is 0x190 and gives the bytes 0x90, 0x01.
QByteArray word(int value) {
  return QByteArray(1, char(value & 0xff)) + char(value >> 8 & 0xff);
}
QByteArray doubleWord(int value) {
  return word(value & 0xffff) + word(value >> 16 & 0xffff);
}

// Without a stated length the true one is written, the body plus the 6-byte header: a body of 3
// bytes gives 9. Zero counts as a stated length, so a chunk of length 0 can be built.
QByteArray chunk(int kind, const QByteArray &body, int statedLength = -1) {
  return doubleWord(statedLength >= 0 ? statedLength : int(body.size()) + 6) +
         word(kind) + body;
}

QByteArray names(std::initializer_list<QByteArray> list) {
  QByteArray bytes;
  for (const QByteArray &name : list)
    bytes += word(int(name.size())) + name;
  return bytes;
}

// One value record: its stated length, the name's number and the value's bytes.
QByteArray value(int statedLength, int nameNumber, const QByteArray &bytes) {
  // The header takes 8 bytes, so the true length for "ab" is 10 and for "c" is 9; any other
  // statedLength is deliberate damage.
  return word(statedLength) + char(0) + char(10) + word(nameNumber) +
         word(int(bytes.size())) + bytes;
}

// The word of 0 gives the chunk an empty name of its own, so the records start right after these 6
// bytes.
QByteArray values(const QByteArray &records) {
  return doubleWord(int(records.size()) + 6) + word(0) + records;
}

TEST(JetPropertyBlockTest, AWalkThatCannotEndInsideTheBlockIsRefused) {
  // Two names, so value records may use the numbers 0 and 1. Number 7 in a case below matches none
  // and stops the walk.
  const QByteArray nameList =
      chunk(0x80, names({"F\0o\0r\0m\0a\0t\0", "D\0e\0s\0c\0"}));
  const QByteArray good = value(10, 0, "ab") + value(9, 1, "c");
  // Some broken lengths still expect true, because the walk never depends on them: a record with
  // an unknown name number ends it before its length of 0 counts, values ahead of any names are
  // stepped over unread, and an unknown chunk reaching past the end simply finishes it. A chunk
  // length of 0 is refused whatever the kind, since the walk could not move on.
  const struct {
    const char *what;
    QByteArray block;
    bool whole;
  } cases[] = {
      {"a table's usual block",
       "KKD" + QByteArray(1, '\0') + nameList + chunk(0x00, values(good)),
       true},
      {"the later format",
       "MR2" + QByteArray(1, '\0') + nameList + chunk(0x01, values(good)),
       true},
      {"no block at all", QByteArray(), true},
      {"not a property block", "XYZ" + QByteArray(1, '\0') + doubleWord(0),
       true},
      {"a chunk of length 0", "KKD" + QByteArray(1, '\0') + chunk(0x80, {}, 0),
       false},
      {"a chunk longer than the block",
       "KKD" + QByteArray(1, '\0') + chunk(0x80, names({"A"}), 400), false},
      {"a chunk cut in its header",
       "KKD" + QByteArray(1, '\0') + doubleWord(10), false},
      {"a name longer than its chunk",
       "KKD" + QByteArray(1, '\0') + chunk(0x80, word(9) + "ab"), false},
      {"a value of length 0",
       "KKD" + QByteArray(1, '\0') + nameList +
           chunk(0x00, values(value(0, 1, "c"))),
       false},
      {"a value shorter than its header",
       "KKD" + QByteArray(1, '\0') + nameList +
           chunk(0x02, values(value(4, 0, "ab") + value(9, 1, "c"))),
       false},
      {"a value after which the walk stops",
       "KKD" + QByteArray(1, '\0') + nameList +
           chunk(0x00, values(value(10, 0, "ab") + value(0, 7, "c"))),
       true},
      {"values before any names",
       "KKD" + QByteArray(1, '\0') + chunk(0x00, values(value(0, 0, "c"))),
       true},
      {"a chunk name past its chunk",
       "KKD" + QByteArray(1, '\0') + nameList +
           chunk(0x00, doubleWord(6) + word(50)),
       false},
      {"an unknown chunk kind",
       "KKD" + QByteArray(1, '\0') + chunk(0x33, "xyz"), true},
      {"an unknown chunk past the end, where the walk ends",
       "KKD" + QByteArray(1, '\0') + nameList + chunk(0x7878, "xx", 0x78787878),
       true},
      {"an unknown chunk of length 0",
       "KKD" + QByteArray(1, '\0') + chunk(0x33, "xyz", 0), false},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the text in what tells which one
  // failed.
  for (const auto &c : cases)
    EXPECT_EQ(propertyBlockIsWhole(c.block), c.whole) << c.what;
}

} // namespace
} // namespace korvian::jet

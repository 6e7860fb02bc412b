/*
 * Tests the frame writer and reader against each other and against fixed bytes. The reader gets
 * the same stream in portions of several sizes, then lengths at and beyond its limits.
 */
#include "main/navlink/link/navi_relay_frames.h"

#include <vector>

namespace korvian {
namespace {

// Drains the reader until it has no whole frame left, as a receiver does after each read.
std::vector<RelayRahmen> alleRahmen(RelayRahmenLeser& leser) {
  std::vector<RelayRahmen> rahmen;
  while (std::optional<RelayRahmen> r = leser.naechster()) rahmen.push_back(*r);
  return rahmen;
}

TEST(RelayRahmenLeser, FramesComeOutWholeHoweverTheBytesArrive) {
  // The frames take 8, 5 and 305 bytes. The middle one has no body, so its length is 1.
  const QByteArray strom = relayRahmen(relay::Art::Token, "abc") + relayRahmen(relay::Art::AnkuendigenAlle) +
                           relayRahmen(relay::Art::CopyData, QByteArray(300, 'x'));
  // Portions of 1 and 3 bytes split even the length word; the last size delivers all frames at
  // once.
  for (qsizetype stueck : {qsizetype{1}, qsizetype{3}, qsizetype{5}, qsizetype{64}, strom.size()}) {
    SCOPED_TRACE(stueck);
    RelayRahmenLeser leser;
    std::vector<RelayRahmen> rahmen;
    for (qsizetype pos = 0; pos < strom.size(); pos += stueck) {
      leser.anhaengen(QByteArrayView(strom).sliced(pos, std::min(stueck, strom.size() - pos)));
      for (RelayRahmen& r : alleRahmen(leser)) rahmen.push_back(std::move(r));
    }
    ASSERT_EQ(rahmen.size(), 3u);
    EXPECT_EQ(rahmen[0].art, relay::Art::Token);
    EXPECT_EQ(rahmen[0].koerper, "abc");
    EXPECT_EQ(rahmen[1].art, relay::Art::AnkuendigenAlle);
    EXPECT_TRUE(rahmen[1].koerper.isEmpty());
    EXPECT_EQ(rahmen[2].koerper, QByteArray(300, 'x'));
    EXPECT_EQ(leser.wartend(), 0);
    EXPECT_FALSE(leser.kaputt());
  }
}

TEST(RelayRahmenLeser, ALengthOfZeroOrAboveTheLimitBreaksTheStream) {
  // The second value is the smallest length above the limit.
  for (quint32 laenge : {0u, relay::kHoechsteLaenge + 1, 0xffffffffu}) {
    SCOPED_TRACE(laenge);
    RelayRahmenLeser leser;
    QByteArray bytes;
    relayU32Anhaengen(bytes, laenge);
    // A valid frame follows the bad length, to show that the reader does not find its way back.
    leser.anhaengen(bytes + relayRahmen(relay::Art::Token, "abc"));
    EXPECT_FALSE(leser.naechster());
    EXPECT_TRUE(leser.kaputt());
    // Bytes added after the break must have no effect either.
    leser.anhaengen(relayRahmen(relay::Art::Token, "abc"));
    EXPECT_FALSE(leser.naechster());
  }
  RelayRahmenLeser groesster;
  // The kind byte counts towards the length, so this body of one byte less reaches the limit
  // exactly.
  groesster.anhaengen(relayRahmen(relay::Art::CopyData, QByteArray(relay::kHoechsteLaenge - 1, 'x')));
  EXPECT_TRUE(groesster.naechster());
}

TEST(RelayRahmen, NumbersAreLittleEndianAndShortBodiesHaveNone) {
  QByteArray koerper;
  relayU32Anhaengen(koerper, 0x12345678u);
  EXPECT_EQ(koerper, QByteArray::fromHex("78563412"));
  EXPECT_EQ(relayU32(koerper, 0), 0x12345678u);
  // From position 1 only three bytes are left.
  EXPECT_FALSE(relayU32(koerper, 1));
  EXPECT_FALSE(relayU32(koerper, -1));
  // Length 5 covers the kind byte 04 and the four bytes of the body.
  EXPECT_EQ(relayRahmen(relay::Art::Gegangen, koerper), QByteArray::fromHex("050000000478563412"));
}

}  // namespace
}  // namespace korvian

// The free-format content of multi-group traffic messages as it comes off the air: the bits of
// the group buffer go through the whole decoding against a small traffic database. Byte 0
// chooses the location, byte 1 the event, byte 2 direction and extent; the rest are the bits.
// The message stays one entry that keeps its received extent and has an end time.
#include "fuzz/support/fuzz_input.h"
#include "main/traffic/testing/tmc_decoder_fixture.h"

#include <array>

namespace {

constexpr std::array<int, 8> kOrte{1001, 1002, 1003, 1005, 1010, 2001, 2002, 310};
constexpr std::array<int, 8> kEreignisse{101, 102, 103, 105, 200, 401, 1476, 999};

using korvian::fuzz::fail;

QString bits(const QByteArray& bytes) {
  QString text;
  for (const char byte : bytes) {
    for (int bit = 7; bit >= 0; --bit) text += (static_cast<unsigned char>(byte) >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
  }
  return text.left(196).leftJustified(200, QLatin1Char(' '));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    static testing::TmcDecoderUmgebung u;
    const int ort = kOrte[input.takeByte() % kOrte.size()];
    const QString ereignis = QString::number(kEreignisse[input.takeByte() % kEreignisse.size()]);
    const quint8 lage = input.takeByte();
    const auto direction = static_cast<quint8>(lage & 1);
    const auto extent = static_cast<quint8>((lage >> 1) & 7);
    while (u.liste.MeldungsAnzahl() > 0) u.liste.entfernen(1);
    u.sekundeWeiter();
    u.decoder().TMC_Daten(13, ort, ereignis, 1, direction, extent, 3, 0, QStringLiteral("D3"));
    if (u.liste.MeldungsAnzahl() == 0) return;  // a message without any location is dropped
    Meldung& m = u.liste[1];
    m.GroupBuffer = bits(input.rest());
    m.Complete = -1;
    u.sekundeWeiter();
    u.decoder().TMC_Daten(13, ort, ereignis, 0, direction, 0, 3, 0, QStringLiteral("D3"));
    if (u.liste.MeldungsAnzahl() != 1) fail("one message became several entries");
    if (u.liste[1].Extent != extent) fail("the received extent changed");
    if (!u.liste[1].EndTime.isValid()) fail("no end time");
  });
}

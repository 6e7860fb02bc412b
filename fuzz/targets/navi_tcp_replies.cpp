// The navigator's remote-control replies: the first byte picks the last command sent and
// whether the navigator owns the receiver, the second a seed for the chunk sizes; the rest is
// the reply stream, cut into lines in chunks as TCP may deliver it, each line read as a reply.
#include "fuzz/support/fuzz_input.h"
#include "main/navlink/link/navi_tcp_reply.h"

namespace {

constexpr int kBefehle[] = {korvian::kTcpBefehlZiel, korvian::kTcpBefehlStatistik, korvian::kTcpBefehlStop,
                            korvian::kTcpBefehlEinstellen};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<65536>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const quint8 wahl = input.takeByte();
    fuzz::FuzzChoices stuecke(input.takeByte());
    const int befehl = kBefehle[wahl % std::size(kBefehle)];
    const bool empfaenger = (wahl & 0x80) != 0;
    const QByteArray strom = input.rest();
    NaviTcpZeilen zeilen;
    for (qsizetype i = 0; i < strom.size();) {
      const qsizetype n = stuecke.upTo(64);
      for (const QByteArray& zeile : zeilen.anhaengen(QByteArrayView(strom).sliced(i, std::min(n, strom.size() - i)))) {
        naviTcpAntwort(zeile, befehl, empfaenger);
      }
      i += n;
    }
  });
}

// The byte stream the message relay sends over its connection: the first byte picks the size of
// the pieces the stream arrives in, the rest is cut into frames whose bodies are read as the
// program reads them (window, dwData, payload).
#include "fuzz/support/fuzz_input.h"
#include "main/navlink/link/navi_relay_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<262144>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const qsizetype stueck = input.takeByte() + 1;
    const QByteArray strom = input.rest();
    RelayRahmenLeser leser;
    for (qsizetype pos = 0; pos < strom.size(); pos += stueck) {
      leser.anhaengen(QByteArrayView(strom).sliced(pos, std::min(stueck, strom.size() - pos)));
      while (std::optional<RelayRahmen> rahmen = leser.naechster()) {
        if (relayU32(rahmen->koerper, 0) && relayU32(rahmen->koerper, 4)) {
          static_cast<void>(QByteArrayView(rahmen->koerper).sliced(8).size());
        }
      }
    }
  });
}

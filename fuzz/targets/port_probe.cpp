// What a port sent while the port search listened to it, in the chunks of the listening rounds.
#include "fuzz/support/fuzz_input.h"
#include "main/gps/receiver/port_search.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr qsizetype kChunk = 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<8192>(data, size, [](korvian::fuzz::FuzzInput input) {
    const QByteArray sent = input.rest();
    QByteArray heard;
    korvian::PortProbe probe;
    for (qsizetype start = 0; start < sent.size(); start += kChunk) {
      heard += sent.sliced(start, std::min(kChunk, sent.size() - start));
      korvian::probeAuswerten(heard, probe);
    }
  });
}

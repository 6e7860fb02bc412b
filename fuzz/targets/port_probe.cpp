// What a port sent while the port search listened to it, in the chunks of the listening rounds.
#include "main/gps/port_search.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t kMaxInput = 8192;
constexpr qsizetype kChunk = 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const QByteArrayView input(data, static_cast<qsizetype>(size));
  QByteArray heard;
  korvian::PortProbe probe;
  for (qsizetype start = 0; start < input.size(); start += kChunk) {
    heard += input.sliced(start, std::min(kChunk, input.size() - start));
    korvian::probeAuswerten(heard, probe);
  }
  return 0;
}

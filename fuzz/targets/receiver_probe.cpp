// What the GPS port sent while the receiver dialog looked at it, in the chunks of its looks.
#include "main/gps/receiver_probe.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t kMaxInput = 16384;
constexpr qsizetype kChunk = 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const QByteArrayView input(data, static_cast<qsizetype>(size));
  QByteArray heard;
  korvian::EmpfaengerBefund befund;
  korvian::Satellitensysteme systeme;
  for (qsizetype start = 0; start < input.size(); start += kChunk) {
    heard += input.sliced(start, std::min(kChunk, input.size() - start));
    if (heard.size() > 60) befund.auswerten(heard, systeme);
  }
  return 0;
}

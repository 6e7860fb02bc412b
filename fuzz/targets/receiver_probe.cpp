// What the GPS port sent while the receiver dialog looked at it, in the chunks of its looks.
#include "fuzz/support/fuzz_input.h"
#include "main/gps/receiver/receiver_probe.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr qsizetype kChunk = 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<16384>(data, size, [](korvian::fuzz::FuzzInput input) {
    const QByteArray sent = input.rest();
    QByteArray heard;
    korvian::EmpfaengerBefund befund;
    korvian::Satellitensysteme systeme;
    for (qsizetype start = 0; start < sent.size(); start += kChunk) {
      heard += sent.sliced(start, std::min(kChunk, sent.size() - start));
      if (heard.size() > 60) befund.auswerten(heard, systeme);
    }
  });
}

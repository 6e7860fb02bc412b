// Program files of outside navigation programs whose version resource is read.
#include "platform/pe_version_resource.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t kMaxInput = 256 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  korvian::versionsRessourceAusPE(QByteArrayView(data, static_cast<qsizetype>(size)));
  return 0;
}

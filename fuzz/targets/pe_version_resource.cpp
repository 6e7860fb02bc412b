// Program files of outside navigation programs whose version resource is read.
#include "fuzz/support/fuzz_input.h"
#include "platform/formats/pe_version_resource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<256 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    korvian::versionsRessourceAusPE(input.rest());
  });
}

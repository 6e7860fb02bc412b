// Garmin IMG map files: the container header, the subfile directory and every subfile header.
#include "fuzz/support/img_map_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvian::fuzz::ImgMapInput input(data, size);
  return 0;
}

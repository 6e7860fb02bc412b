// Settings files of outside programs read and written through an XPath. The first line is the
// XPath, the rest the file.
#include "common/vb_error.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/xml_access.h"

namespace {
constexpr std::size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  if (size > kMaxInput) return 0;
  fuzz::FuzzInput input(data, size);
  const QString xpath = QString::fromUtf8(input.takeLine());
  const QString file = fuzz::scratchFile(QStringLiteral("settings.xml"), input.rest());
  try {
    SystemAPI::XMLLesen(file, xpath);
    SystemAPI::XMLSchreiben(file, xpath, QStringLiteral("Wert <&> \"neu\""));
    SystemAPI::XMLLesen(file, xpath);
  } catch (const VbError&) {
    // No node matches, or the XPath is invalid: the documented answers.
  }
  return 0;
}

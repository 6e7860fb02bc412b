// Settings files of outside programs read and written through an XPath. The first line is the
// XPath, the rest the file.
#include "common/vb/vb_error.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/formats/xml_access.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QString xpath = QString::fromUtf8(input.takeLine());
    const QString file = fuzz::scratchFile(QStringLiteral("settings.xml"), input.rest());
    try {
      SystemAPI::XMLLesen(file, xpath);
      SystemAPI::XMLSchreiben(file, xpath, QStringLiteral("Wert <&> \"neu\""));
      SystemAPI::XMLLesen(file, xpath);
    } catch (const VbError&) {
      // No node matches, or the XPath is invalid: the documented answers.
    }
  });
}

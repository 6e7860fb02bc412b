// Language files, which users translate and edit: the texts, captions and version are loaded.
#include "common/ini_file.h"
#include "fuzz/support/fuzz_input.h"
#include "main/shell/language_file.h"

namespace {
constexpr std::size_t kMaxInput = 256 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  if (size > kMaxInput) return 0;
  const QString file = fuzz::scratchFile(QStringLiteral("Standard.lng"), fuzz::inputBytes(data, size));
  languageFileVersion(file);
  LanguageTexts texts;
  loadLanguageTexts(file, texts);
  // Deleting the file also drops its parse from the INI cache, so the next input starts afresh.
  SystemAPI::INILoeschen(file, QString(), QString(), true);
  return 0;
}

// Language files, which users translate and edit: the texts, captions and version are loaded.
#include "common/files/ini_file.h"
#include "fuzz/support/fuzz_input.h"
#include "main/shell/languages/language_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<256 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QString file = fuzz::scratchFile(QStringLiteral("Standard.lng"), input.rest());
    languageFileVersion(file);
    LanguageTexts texts;
    loadLanguageTexts(file, texts);
    // Deleting the file also drops its parse from the INI cache, so the next input starts afresh.
    SystemAPI::INILoeschen(file, QString(), QString(), true);
  });
}

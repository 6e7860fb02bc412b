// Settings files of outside navigation programs read and edited as "key=value" lines
// (gps.settings, Profile.info, skin files): whatever the bytes, an edit keeps every line end and
// every line it does not name, and an edit of nothing gives the same bytes back.
#include "fuzz/support/fuzz_input.h"
#include "main/navlink/program_settings/key_value_lines.h"
#include "main/navlink/program_settings/navi_file_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QString key = QString::fromUtf8(input.takeLine());
    const QByteArray content = input.rest();
    (void)schluesselWert(content, key);
    (void)schluesselWert(content, QStringLiteral("LastProfile"));
    if (schluesselWerteErsetzen(content, {}) != content) fuzz::fail("an edit of nothing changed the file");
    if (zeilenUmschreiben(content, [](const QByteArray&) { return std::nullopt; }) != content) {
      fuzz::fail("keeping every line changed the file");
    }
    const QByteArray edited =
        schluesselWerteErsetzen(content, {{key, QStringLiteral("1")}, {QStringLiteral("Port"), QStringLiteral("7")}});
    if (edited.count('\n') != content.count('\n')) fuzz::fail("an edit changed the number of lines");
    if (edited.endsWith('\n') != content.endsWith('\n')) fuzz::fail("an edit changed the last line end");
  });
}

// INI files that users edit. The first line names a section and a key (separated by a tab),
// the rest is the file: the key is read, written, read back and deleted.
#include "common/files/ini_file.h"
#include "common/vb/vb_error.h"
#include "fuzz/support/fuzz_input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A name no reading of the file can take for another one.
bool plainName(const QString& name) {
  return !name.isEmpty() &&
         std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QList<QByteArray> names = input.takeLine().split('\t');
    const QString section = QString::fromUtf8(names.value(0));
    const QString key = QString::fromUtf8(names.value(1));
    const QString file = fuzz::scratchFile(QStringLiteral("settings.ini"), input.rest());

    SystemAPI::INILesen(file, section, key, QStringLiteral("default"));
    try {
      INISchreiben(file, section, key, QStringLiteral("neu"));
    } catch (const VbError&) {
      // Names that could add lines to the file are refused; plain names never are.
      if (plainName(section) && plainName(key)) {
        std::fprintf(stderr, "[%s] %s refused\n", qPrintable(section), qPrintable(key));
        std::abort();
      }
    }
    const QString readBack = SystemAPI::INILesen(file, section, key);
    if (plainName(section) && plainName(key) && readBack != QStringLiteral("neu")) {
      std::fprintf(stderr, "[%s] %s written, read back as \"%s\"\n", qPrintable(section), qPrintable(key),
                   qPrintable(readBack));
      std::abort();
    }
    SystemAPI::INILoeschen(file, section, key, true);
    SystemAPI::INILoeschen(file, section, QString(), true);
    // Deleting the file also drops its parse from the cache, so the next input starts afresh.
    SystemAPI::INILoeschen(file, QString(), QString(), true);
  });
}

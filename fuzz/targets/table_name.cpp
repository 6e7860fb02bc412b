// Names of map databases that clients pass to the map server (OpenTableRecord). Each line is a
// name resolved against the map folder: a short name may only name a file in that folder, and
// one cache key always names one file.
#include "fuzz/support/fuzz_input.h"
#include "mapserver/core/databases/table_cache.h"

#include <QMap>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& name, const QString& detail) {
  std::fprintf(stderr, "%s: \"%s\" -> \"%s\"\n", what, qPrintable(name), qPrintable(detail));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<4096>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QString mapFolder = QStringLiteral("/maps/Maps/OSM");
    QMap<QString, QString> fileOfKey;
    for (int line = 0; line < 8; ++line) {
      const QString name = QString::fromUtf8(input.takeLine());
      const mapserver::ResolvedTable table = mapserver::ResolveTableName(name, mapFolder);
      if (table.fileName.isEmpty()) continue;
      if (QDir::isAbsolutePath(name)) {
        if (table.fileName != name) fail("a path named another file", name, table.fileName);
      } else if (table.fileName != mapFolder + u'/' + table.key + QStringLiteral(".mdb") || table.key.contains(u'/')) {
        fail("a short name left the map folder", name, table.fileName);
      }
      const QString key = mapserver::TableCacheKey(table.key);
      const QString file = QDir::cleanPath(table.fileName);
      if (fileOfKey.contains(key) && fileOfKey[key] != file) fail("one key named two files", name, file);
      fileOfKey.insert(key, file);
    }
  });
}

#pragma once

#include "mapserver/cache/testing/country_import.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace korvian::bench {

// A country extract imported for a benchmark: the extract's path and the folder that holds the
// import (none when the extract is missing or its import failed; the reason is printed).
struct ImportedCountry {
  QString input;
  std::unique_ptr<QTemporaryDir> folder;
};

// Imports the extract named by the first argument (else `defaultInput`) into a new folder below
// the second argument (else next to the program), named after `name`.
inline ImportedCountry importCountry(const QStringList& args, const char* defaultInput, const QString& name) {
  ImportedCountry imported{args.size() > 1 ? args[1] : QString::fromLatin1(defaultInput), nullptr};
  if (!QFileInfo::exists(imported.input)) {
    std::fprintf(stderr, "input missing: %s\n", qPrintable(imported.input));
    return imported;
  }
  auto folder = std::make_unique<QTemporaryDir>((args.size() > 2 ? args[2] : QCoreApplication::applicationDirPath()) +
                                                QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
  if (const QString error = mapserver::testing::ImportCountry(folder->path(), imported.input); !error.isEmpty()) {
    std::fprintf(stderr, "import failed: %s\n", qPrintable(error));
    return imported;
  }
  imported.folder = std::move(folder);
  return imported;
}

}  // namespace korvian::bench

#pragma once

// A folder that is slow to make (an imported map, filled caches) is made once per test run by a
// ctest fixture's setup program and copied by each test that needs it, instead of each test
// making its own. The tests find it through an environment variable that names it without the
// run (run_folder.h); a test run by hand, without the variable, makes its own folder as before.

#include "common/testing/run_folder.h"
#include "common/testing/shared_data.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>

#include <functional>

namespace korvian::testing {

// This run's prepared folder that the environment variable names, empty when it is not set or
// the folder was not made.
inline QString preparedFolder(const char* variable) {
  const QString base = qEnvironmentVariable(variable);
  if (base.isEmpty()) return QString();
  const QString folder = runFolder(base);
  return QFileInfo(folder).isDir() ? folder : QString();
}

// Copies every file and folder below from into to (made when missing); false at the first
// failure.
inline bool copyFolder(const QString& from, const QString& to) {
  const QDir source(from);
  if (!source.exists() || !QDir().mkpath(to)) return false;
  QDirIterator entries(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QFileInfo entry(entries.next());
    const QString target = QDir(to).filePath(source.relativeFilePath(entry.filePath()));
    const bool copied = entry.isDir() ? QDir().mkpath(target) : QFile::copy(entry.filePath(), target);
    if (!copied) return false;
  }
  return true;
}

// The body of a fixture's setup program: makes target anew through make (which fills the
// folder it is given and returns why it failed, empty on success) in a folder beside it, and
// moves that into place only when it is whole. Without one of the shared files it is made from,
// it makes nothing: each test then meets the missing file itself, a skip or, where shared data
// is required, a failure. The exit code: 0 on success, 1 otherwise.
inline int makePreparedFolder(const QString& target, const QStringList& sources,
                              const std::function<QString(const QString&)>& make) {
  QTextStream err(stderr);
  const QString partial = target + QStringLiteral(".part");
  QDir(target).removeRecursively();
  QDir(partial).removeRecursively();
  for (const QString& source : sources) {
    if (!QFileInfo::exists(source)) {
      err << "shared test data missing: " << source << Qt::endl;
      return sharedDataRequired() ? 1 : 0;
    }
  }
  if (!QDir().mkpath(partial)) {
    err << "cannot make " << partial << Qt::endl;
    return 1;
  }
  const QString error = make(partial);
  if (!error.isEmpty()) {
    err << target << ": " << error << Qt::endl;
    QDir(partial).removeRecursively();
    return 1;
  }
  if (!QDir().rename(partial, target)) {
    err << "cannot move " << partial << " to " << target << Qt::endl;
    return 1;
  }
  return 0;
}

}  // namespace korvian::testing

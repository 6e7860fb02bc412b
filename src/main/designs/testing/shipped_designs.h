#pragma once

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace korvian::testing {

// Copies the shipped designs (Design and Data/Design of the data template) into a program folder.
inline void copyShippedDesigns(const QString& dataTemplate, const QString& programFolder) {
  for (const char* folder : {"/Design", "/Data/Design"}) {
    const QString from = dataTemplate + QLatin1String(folder);
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString file = files.next();
      const QString target = programFolder + QLatin1String(folder) + file.mid(from.size());
      QDir().mkpath(QFileInfo(target).path());
      QFile::copy(file, target);
    }
  }
}

}  // namespace korvian::testing

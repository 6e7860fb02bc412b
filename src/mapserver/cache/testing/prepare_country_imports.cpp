// Imports OSM extracts once per test run for the map server's tests, each into a folder named
// after its file below the folder given; the extracts' paths are below the shared test data.
// Usage: prepare_country_imports <folder> <extract...>

#include "common/testing/prepared_folder.h"
#include "common/testing/shared_data.h"
#include "mapserver/cache/testing/country_import.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  QTextStream err(stderr);
  if (arguments.size() < 3) {
    err << "usage: prepare_country_imports <folder> <extract...>" << Qt::endl;
    return 2;
  }
  QStringList extracts;
  for (const QString& relative : arguments.mid(2)) extracts.append(korvian::testing::sharedDataPath(relative));
  return korvian::testing::makePreparedFolder(arguments.at(1), extracts, [&](const QString& folder) {
    for (const QString& extract : extracts) {
      const QString error =
          korvian::mapserver::testing::ImportCountry(QDir(folder).filePath(QFileInfo(extract).fileName()), extract);
      if (!error.isEmpty()) return extract + QStringLiteral(": ") + error;
    }
    return QString();
  });
}

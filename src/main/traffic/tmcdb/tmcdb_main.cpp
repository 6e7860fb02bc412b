// tmcdb: builds the traffic database TMC_DB.res from the national location list the user holds
// and from our event, information and subtype lists beside the program.

#include "main/traffic/tmcdb/tmcdb_run.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tmcdb"));
  return korvian::tmcdb::run(QCoreApplication::arguments(), QCoreApplication::applicationDirPath(),
                             [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
}

// feedgate: imports an OpenStreetMap file through the map server and records the imported map
// for the main program's list of installed vector maps.

#include "importtool/import_tool.h"
#include "platform/settings/program_folder.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  korvian::StandardDialoge dialoge;
  korvian::SystemClock clock;
  korvian::ImportTool fenster(korvian::programFolder(QString()), QDBusConnection::sessionBus(), dialoge, clock);
  fenster.show();
  return QApplication::exec();
}

// korvian: the GPS companion's main program.

#include "main/app/wiring/korvian_program.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Other programs' windows are reached on X11 only: with a display, Qt takes xcb unless the
// user chose a platform.
void choosePlatform() {
  if (!qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

// The shipped data: the source tree's for a program in the build tree, else the installed copy,
// found from the program's own folder wherever the installation lies.
QString templateFolder() {
  const QString here = QDir::cleanPath(QCoreApplication::applicationDirPath());
  if (here == QDir::cleanPath(QStringLiteral(KORVIAN_BUILD_PROGRAM_DIR))) {
    return QStringLiteral(KORVIAN_SOURCE_DATA_DIR);
  }
  return QDir::cleanPath(QDir(here).filePath(QStringLiteral(KORVIAN_INSTALLED_DATA_DIR)));
}

}  // namespace

int main(int argc, char* argv[]) {
  choosePlatform();
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  korvian::KorvianProgram program(korvian::dbus::ProgramBus::connectSession(), QDBusConnection::systemBus(),
                                  templateFolder());
  return program.run(QApplication::arguments().mid(1));
}

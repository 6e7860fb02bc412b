// korvian-jetconvert [--replace] [--work-folder <folder>] [--] <source> <target> [<connect> | -]
// Converts a Jet database file into a new file of the database layer and prints one report
// line (JSON) on standard output. The connect text of the target (";PWD=...") is read from
// standard input when given as "-", so the password never shows in the process list.
// Exit status: 0 converted, 1 failed, 2 wrong arguments.

#include "platform/jet/convert/jet_conversion.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

QString readConnectFromInput() {
  std::string line;
  std::getline(std::cin, line);
  return QString::fromStdString(line);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QStringList arguments = application.arguments().mid(1);
  korvian::jet::JetConversionOptions options;
  while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
    const QString option = arguments.takeFirst();
    if (option == QLatin1String("--")) break;  // the end of the options: names that follow may begin with "--"
    if (option == QLatin1String("--replace")) {
      options.replace = true;
    } else if (option == QLatin1String("--work-folder") && !arguments.isEmpty()) {
      options.workFolder = arguments.takeFirst();
    } else {
      arguments.clear();
    }
  }
  if (arguments.size() < 2 || arguments.size() > 3) {
    std::fputs("usage: korvian-jetconvert [--replace] [--work-folder <folder>] [--] <source> <target> [<connect> | -]\n",
               stderr);
    return kUsage;
  }
  if (arguments.size() == 3) options.connect = arguments[2] == QLatin1String("-") ? readConnectFromInput() : arguments[2];
  const korvian::jet::JetConversionResult result = korvian::jet::convertJetDatabase(arguments[0], arguments[1], options);
  QTextStream(stdout) << korvian::jet::reportLine(result) << '\n';
  return result.ok ? 0 : kFailed;
}

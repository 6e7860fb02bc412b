// Stands for korvian-jetconvert beside the program tests (see jet_converter_stand_in.h): takes
// its arguments, [--replace] [--work-folder <folder>] [--] <source> <target> [<connect> | -],
// builds the target in the work folder as a copy of the source, puts it in place and reports as
// the converter does. A run that takes long places its partial work and the target, writes its
// process id and waits until it is stopped; it ends on its own after ten minutes.

#include "main/app/testing/jet_converter_stand_in.h"
#include "platform/jet/jet_conversion_result.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr std::chrono::minutes kLongest{10};

int report(const korvian::jet::JetConversionResult& result) {
  QTextStream(stdout) << korvian::jet::reportLine(result) << '\n';
  return result.ok ? 0 : kFailed;
}

bool writeProcessId(const QString& file) {
  QSaveFile id(file);
  return id.open(QIODevice::WriteOnly) && id.write(QByteArray::number(::getpid())) > 0 && id.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QStringList arguments = application.arguments().mid(1);
  QString work;
  while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
    const QString option = arguments.takeFirst();
    if (option == QLatin1String("--")) break;
    if (option == QLatin1String("--work-folder") && !arguments.isEmpty()) work = arguments.takeFirst();
  }
  if (arguments.size() < 2 || work.isEmpty()) {
    std::fputs("usage: korvian-jetconvert [--replace] --work-folder <folder> [--] <source> <target> [<connect> | -]\n",
               stderr);
    return kUsage;
  }
  const QString built = work + QStringLiteral("/converted");
  if (!QFile::copy(arguments[0], built))
    return report(korvian::jet::JetConversionResult::failure(QStringLiteral("cannot copy the source")));
  // Put in place as the converter does: another file than one that stood there.
  if (::rename(QFile::encodeName(built).constData(), QFile::encodeName(arguments[1]).constData()) != 0)
    return report(korvian::jet::JetConversionResult::failure(QStringLiteral("cannot place the target")));

  const QString takesLong = qEnvironmentVariable(korvian::testing::kConverterTakesLong);
  if (!takesLong.isEmpty()) {
    QFile part(work + QStringLiteral("/part"));
    if (!part.open(QIODevice::WriteOnly) || !writeProcessId(takesLong)) return kFailed;
    std::this_thread::sleep_for(kLongest);
    return kFailed;
  }
  korvian::jet::JetConversionResult converted;
  converted.ok = true;
  return report(converted);
}

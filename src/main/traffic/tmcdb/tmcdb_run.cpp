/*
 * Carries out one run of the command line tool: parses the options, reads the four lists, then has
 * the database written. Everything said to the user goes through the message callback and the
 * outcome through the return value, so it can be called inside another process as well as from
 * main. ListError and WriteError end here as a message and exit code 1.
 */
#include "main/traffic/tmcdb/tmcdb_run.h"

#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/database/traffic_settings.h"
#include "main/traffic/tmcdb/event_lists.h"
#include "main/traffic/tmcdb/list_error.h"
#include "main/traffic/tmcdb/location_list.h"
#include "main/traffic/tmcdb/tmc_db_writer.h"
#include "platform/settings/program_folder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvian::tmcdb {

namespace {

QByteArray readWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // Thrown as WriteError although it concerns reading, so that run reports it through the
    // handler it already has.
    throw WriteError(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
  }
  return file.readAll();
}

}  // namespace

int run(const QStringList& arguments, const QString& listFolder, const std::function<void(const QString&)>& message) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Builds the traffic database TMC_DB.res from a location list."));
  parser.addHelpOption();
  const QCommandLineOption events(QStringLiteral("events"), QStringLiteral("Event list (Code;C;D;N;T;U;Text)."),
                                  QStringLiteral("file"), listFolder + QStringLiteral("/events.csv"));
  const QCommandLineOption information(QStringLiteral("information"),
                                       QStringLiteral("Supplementary information list (Code;Text)."), QStringLiteral("file"),
                                       listFolder + QStringLiteral("/information.csv"));
  const QCommandLineOption subtypes(QStringLiteral("subtypes"),
                                    QStringLiteral("Location kind list (CLASS;TYPE;SUBTYPE;SNATDESC)."),
                                    QStringLiteral("file"), listFolder + QStringLiteral("/subtypes.csv"));
  // Has no default value, unlike the list options: isSet decides below, and the program folder is
  // looked up only when no target was given.
  const QCommandLineOption out(QStringLiteral("out"),
                               QStringLiteral("Database to write (default Data/TMC/TMC_DB.res in the program folder)."),
                               QStringLiteral("file"));
  parser.addOptions({events, information, subtypes, out});
  parser.addPositionalArgument(QStringLiteral("locations"), QStringLiteral("The national location list (semicolon-separated)."));
  // parse() is used because process() would print and end the whole process by itself on an error
  // or on --help. That is also why help has to be handled by hand below.
  if (!parser.parse(arguments)) {
    message(parser.errorText());
    return 2;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    message(parser.helpText());
    return 0;
  }
  // Exactly one list is accepted; none and two both end with code 2 before a file is opened.
  if (parser.positionalArguments().size() != 1) {
    message(QStringLiteral("tmcdb: a location list is needed (tmcdb [options] <locations.csv>); without it the "
                           "program would drop every traffic message."));
    return 2;
  }
  try {
    const QString locations = parser.positionalArguments().front();
    TmcDbContent content;
    // All four lists are read and checked before the disk is changed, so a faulty list neither
    // creates a folder nor touches an existing database.
    content.points = readLocationList(readWhole(locations), locations);
    content.events = readEventList(readWhole(parser.value(events)), parser.value(events));
    content.information = readInformationList(readWhole(parser.value(information)), parser.value(information));
    content.subtypes = readSubtypeList(readWhole(parser.value(subtypes)), parser.value(subtypes));
    const QString target = parser.isSet(out) ? parser.value(out) : tmcDatenbankPfad(programFolder({}));
    // The temporary database is created in this folder too, so it has to exist before the writer
    // starts.
    QDir().mkpath(QFileInfo(target).path());
    writeTmcDatabase(target, tmcDatabasePassword(), content, message);
    message(QStringLiteral("%1 written").arg(target));
    return 0;
  } catch (const ListError& e) {
    message(QString::fromStdString(e.what()));
  } catch (const WriteError& e) {
    // WriteError keeps its text as UTF-8, which fromStdString turns back without harm to umlauts
    // in paths.
    message(QString::fromStdString(e.what()));
  }
  // Reached only from the two handlers above; other exception types leave this function.
  return 1;
}

}  // namespace korvian::tmcdb

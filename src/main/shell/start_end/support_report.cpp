/*
 * Builds the support report as a list of text records and takes the user through sending it.
 * MInfoUpdate runs the update check, makes sure a report with its header exists, asks for consent,
 * has the records appended and hands the result to the upload under a ticket name. A refusal or a
 * failed append ends the sequence early, and the report then stays in the program folder.
 */
#include "main/shell/start_end/support_report.h"

#include "common/files/durable_replace.h"
#include "common/text/text_encoding.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings/settings_listing.h"
#include "main/shell/start_end/start_parameter.h"
#include "platform/settings/program_folder.h"

#include <QFile>

namespace korvian {

namespace {

constexpr int kSendQuestion = 97;  // [Messages]
constexpr char kLineEnd[] = "\r\n";

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// The lines of a text file without their line ends.
QStringList fileLines(const QString& path) {
  // A file that cannot be opened gives the same empty list as an empty file.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = decodeText(file.readAll()).split(u'\n');
  // Splitting "a\r\nb\r\n" at the line feed leaves an empty third piece, which would come out as
  // an extra blank record.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) {
    // The carriage return has to go because writeLines puts a full CR LF after each line.
    if (line.endsWith(u'\r')) line.chop(1);
  }
  return lines;
}

bool writeLines(const QString& path, const QStringList& lines, QIODevice::OpenMode mode) {
  QFile file(path);
  if (!file.open(mode)) return false;
  // All lines are gathered first so that a single write can be compared with the full byte count,
  // and a short write counts as failure.
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + kLineEnd;
  return file.write(bytes) == bytes.size();
}

}  // namespace

bool extendSupportReport(const QString& reportFile, const QString& debugFile,
                         const SettingsArrays& settings, const QString& sprachName) {
  QStringList records;
  const bool withDebug = QFile::exists(debugFile);
  if (withDebug) {
    // The last record holds a line break inside its quotes, so it spans two lines of the report.
    records << quoted(QStringLiteral("- Navigation DEBUG -")) << fileLines(debugFile)
            << quoted(QStringLiteral("- ENDE DEBUG -")) << quoted(QString::fromLatin1(kLineEnd));
  }
  records << QString() << quoted(QStringLiteral("Language")) + u',' + quoted(sprachName);
  // Settings {false, true, false, true} give "1",-1 then "2",0 then "3",-1; index 0 is skipped.
  for (qsizetype number = 1; number < settings.EinstCheck.size(); ++number) {
    records << quoted(QString::number(number)) + (settings.EinstCheck[number] ? ",-1" : ",0");
  }
  records << QString();
  for (const auto& [number, text] : listableValueSettings(settings, 100)) {
    records << quoted(QString::number(number)) + u',' + quoted(text);
  }
  const bool written = writeLines(reportFile, records, QIODevice::Append);
  // The debug file goes only after the append succeeded, so a failed write does not lose its
  // contents.
  if (written && withDebug) QFile::remove(debugFile);
  return written;
}

SupportReport::SupportReport(ProgramValues& values, WindowPrompts& prompts,
                             const TemplateEnvironment& templates, SupportReportParts parts)
    : values_(values), prompts_(prompts), templates_(templates), parts_(std::move(parts)) {}

void SupportReport::MInfoUpdate() {
  const bool answered = parts_.InternetUpdate();
  const QString report = programPath(values_.ProgrammPfad, QStringLiteral("\\Syscheck.txt"));
  const QString debugFile =
      programPath(values_.ProgrammPfad, QStringLiteral("\\Data\\Debug\\Debug_Nav.txt"));
  // Written before the answer is looked at, so the report exists even without a server or consent.
  if (!QFile::exists(report)) writeLines(report, parts_.syscheckHeader(), QIODevice::WriteOnly);
  if (!answered || !(QFile::exists(report) || QFile::exists(debugFile))) return;
  const QString question =
      SystemAPI::TextVorlage(templates_, values_.texts.text(kSendQuestion, kMessageColumn));
  if (!prompts_.askYesNo(QStringLiteral("Internet"), question)) return;
  if (!extendSupportReport(report, debugFile, values_.settings, values_.texts.SprachName)) return;
  const QString ticketFile = programPath(
      values_.ProgrammPfad,
      u'\\' + ticketNumber(values_.ProgrammName, values_.clock->now()) + QStringLiteral(".txt"));
  if (replaceFileDurably(report, ticketFile)) {
    parts_.upload(ticketFile);
    // The ticket file must last until the upload call has returned, and its result makes no
    // difference to the removal.
    QFile::remove(ticketFile);
  }
}

}  // namespace korvian

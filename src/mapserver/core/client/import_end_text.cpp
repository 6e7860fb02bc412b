/*
 * Joins an import's summary and errors into one end text and takes the errors out again. The first
 * "\r\n" is what separates the two parts, so both functions must keep to it.
 */
#include "mapserver/core/client/import_end_text.h"

namespace korvian {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kSucceeded = QStringLiteral(" - OK");
const QString kFailed = QStringLiteral(" - Error");

}  // namespace

QString importEndText(const QString& summary, const QString& errors) {
  QString line = summary.section(kLineBreak, 0, 0);
  if (errors.isEmpty()) return line;
  // "0(0) Ways - OK" becomes "0(0) Ways - Error"; a line with another ending stays as it is.
  if (line.endsWith(kSucceeded)) line = line.chopped(kSucceeded.size()) + kFailed;
  return line + kLineBreak + errors;
}

QString importFailure(const QString& endText) {
  const qsizetype lineEnd = endText.indexOf(kLineBreak);
  return lineEnd < 0 ? QString() : endText.mid(lineEnd + kLineBreak.size());
}

}  // namespace korvian

#include "mapserver/core/client/import_end_text.h"

namespace korvian {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

}  // namespace

QString importEndText(const QString& summary, const QString& errors) {
  const QString line = summary.section(kLineBreak, 0, 0);
  return errors.isEmpty() ? line : line + kLineBreak + errors;
}

QString importFailure(const QString& endText) {
  const qsizetype lineEnd = endText.indexOf(kLineBreak);
  return lineEnd < 0 ? QString() : endText.mid(lineEnd + kLineBreak.size());
}

}  // namespace korvian

/*
 * Collects the error texts of one import run and joins them with line breaks into the server
 * object's LastError.
 */
#include "mapserver/import/import_context.h"

#include "mapserver/core/object/osm_data.h"

namespace korvian::mapserver {

namespace {

QString appended(const QString& errors, const QString& text) {
  return errors.isEmpty() ? text : errors + QStringLiteral("\r\n") + text;
}

}  // namespace

void ImportErrors::report(const QString& text) {
  if (!reported_.contains(text)) {
    reported_.append(text);
    server_.setLastError(appended(server_.LastError(), text));
  }
  server_.FehlerLog(text);
}

QString ImportErrors::withReported(QString errors) const {
  for (const QString& text : reported_) {
    // The test looks for a substring, so a text that already stands inside a longer line of
    // `errors` is not added again.
    if (!errors.contains(text)) errors = appended(errors, text);
  }
  return errors;
}

void ImportErrors::log(const QString& text) { server_.FehlerLog(text); }

}  // namespace korvian::mapserver

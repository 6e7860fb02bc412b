#include "mapserver/import/import_context.h"

#include "mapserver/core/osm_data.h"

namespace korvian::mapserver {

void ImportErrors::report(const QString& text) {
  if (!reported_.contains(text)) {
    reported_.insert(text);
    const QString last = server_.LastError();
    server_.setLastError(last.isEmpty() ? text : last + QStringLiteral("\r\n") + text);
  }
  server_.FehlerLog(text);
}

void ImportErrors::log(const QString& text) { server_.FehlerLog(text); }

}  // namespace korvian::mapserver

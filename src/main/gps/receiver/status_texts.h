#pragma once

#include <QString>

namespace korvian {

// [Text] 34: the GPS status without a connection ("Keine GPS-Verbindung").
inline constexpr int kTextOhneVerbindung = 34;

// The status without a connection in the language of the language file; its own words when the
// file has none.
inline QString ohneVerbindungText(const QString& sprache) {
  return sprache.isEmpty() ? QStringLiteral("no GPS connect") : sprache;
}

}  // namespace korvian

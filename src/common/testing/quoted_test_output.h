#pragma once

// The output of a test program that a test ran as a child, for the test's own output. ctest
// counts a test whose output holds GoogleTest's skip marker as skipped, whatever its result, so
// a failing test that quotes a child's skip would pass for skipped: the marker is defused.

#include <QByteArray>
#include <QString>

#include <string>

namespace korvian::testing {

inline constexpr char kSkipMarker[] = "[  SKIPPED ]";

inline std::string quotedTestOutput(QByteArray output) {
  return output.replace(kSkipMarker, "[  skipped ]").toStdString();
}

inline std::string quotedTestOutput(const QString& output) { return quotedTestOutput(output.toUtf8()); }

}  // namespace korvian::testing

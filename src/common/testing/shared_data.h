#pragma once

// The outside test data (captures, maps, GPX files) shared by the tests of every folder; the
// build passes its folder as KORVIAN_SHARED_DATA_DIR, and the environment variable of the same
// name overrides it. A test whose file is missing ends through KORVIAN_MISSING_SHARED_DATA: a
// skip in a checkout without the data, a failure where KORVIAN_REQUIRE_SHARED_DATA=1 (CI, which
// always has the folder).

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

namespace korvian::testing {

// The shared test data folder.
inline QString sharedDataFolder() {
  const QString chosen = qEnvironmentVariable("KORVIAN_SHARED_DATA_DIR");
  return chosen.isEmpty() ? QStringLiteral(KORVIAN_SHARED_DATA_DIR) : chosen;
}

// A path below the shared test data folder.
inline QString sharedDataPath(const QString& relative) { return QDir(sharedDataFolder()).filePath(relative); }

// The receivers' NMEA captures, each with its reference decoding.
inline QString nmeaCapturesFolder() { return sharedDataPath(QStringLiteral("nmea")); }

// True where a missing shared file is a failure rather than a reason to skip.
inline bool sharedDataRequired() { return qEnvironmentVariableIntValue("KORVIAN_REQUIRE_SHARED_DATA") == 1; }

inline ::testing::TestPartResult::Type missingSharedDataOutcome() {
  return sharedDataRequired() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

}  // namespace korvian::testing

// Ends the test (or its SetUp) because shared test data is missing; stream the missing path
// after it: `if (!QFileInfo::exists(path)) KORVIAN_MISSING_SHARED_DATA() << path.toStdString();`
#define KORVIAN_MISSING_SHARED_DATA() \
  return GTEST_MESSAGE_("", ::korvian::testing::missingSharedDataOutcome()) << "shared test data missing: "

// Ends the test when a file or folder below the shared test data folder is missing.
#define KORVIAN_NEED_SHARED_DATA(relative)                                                     \
  do {                                                                                         \
    const QString korvianSharedPath = ::korvian::testing::sharedDataPath(relative);            \
    if (!QFileInfo::exists(korvianSharedPath)) {                                               \
      KORVIAN_MISSING_SHARED_DATA() << korvianSharedPath.toStdString();                        \
    }                                                                                          \
  } while (false)

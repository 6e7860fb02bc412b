/*
 * Compares text through one shared ICU collator, and offers that order to SQLite as JETNOCASE. An
 * index is only usable under the order it was built with, so the file's meta values keep a version
 * text of the rules. refreshCollatedIndexes compares it with the current one and reindexes when
 * they differ; the collation must be registered on the connection before that.
 */
#include "platform/dao/functions/jet_collation.h"

#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/schema.h"
#include "platform/dao/storage/sqlite_statement.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace korvian::dao::detail {
namespace {

const QString kCollationKey = QStringLiteral("collation");
constexpr char kRules[] = "&ss=ß&SS=ẞ";

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

// One collator for the process; ICU allows concurrent comparisons on it.
const UCollator* collator() {
  // Built by the first caller while concurrent callers wait. If the rules cannot be opened the
  // exception leaves it unset, and the next call tries again.
  static const std::unique_ptr<UCollator, CollatorCloser> shared = [] {
    UErrorCode status = U_ZERO_ERROR;
    // German order, where ß is a secondary variant of ss; made equal to it.
    const QString rules = QString::fromUtf8(kRules);
    std::unique_ptr<UCollator, CollatorCloser> opened(ucol_openRules(reinterpret_cast<const UChar*>(rules.utf16()),
                                                                     int32_t(rules.size()), UCOL_DEFAULT,
                                                                     UCOL_SECONDARY, nullptr, &status));
    if (U_FAILURE(status)) raiseJet(errEngineMissing, QString::fromLatin1(u_errorName(status)));
    return opened;
  }();
  return shared.get();
}

int sign(UCollationResult result) { return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0; }

int collateUtf8(void*, int sizeA, const void* a, int sizeB, const void* b) {
  return compareNoCaseUtf8(static_cast<const char*>(a), sizeA, static_cast<const char*>(b), sizeB);
}

// Searches the schema's own SQL text, so a table or an index that names the collation counts, even
// when it holds no rows.
bool usesCollation(sqlite3* db) {
  StatementPtr statement =
      prepareOne(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE instr(sql, 'COLLATE JETNOCASE') > 0 LIMIT 1"));
  return stepRow(db, statement.get());
}

}  // namespace

int compareNoCase(QStringView a, QStringView b) {
  // The lengths are passed along because a view need not end in a null character.
  return sign(ucol_strcoll(collator(), reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                           reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())));
}

int compareNoCaseUtf8(const char* a, int sizeA, const char* b, int sizeB) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = ucol_strcollUTF8(collator(), a, sizeA, b, sizeB, &status);
  // Invalid UTF-8 cannot reach here through the layer; order such bytes plainly.
  if (U_FAILURE(status)) {
    const int common = std::memcmp(a, b, size_t(std::min(sizeA, sizeB)));
    return common != 0 ? common : sizeA - sizeB;
  }
  return sign(result);
}

QString collationVersion() {
  UVersionInfo version;
  ucol_getVersion(collator(), version);
  char text[U_MAX_VERSION_STRING_LENGTH] = {};
  u_versionToString(version, text);
  // The rules are part of the text, so a change to kRules alone also makes the recorded version
  // differ and leads to a rebuild.
  return QStringLiteral("icu-secondary/") + QString::fromUtf8(kRules) + QLatin1Char('/') + QString::fromLatin1(text);
}

void registerJetCollation(sqlite3* db) {
  sqlite3_create_collation_v2(db, "JETNOCASE", SQLITE_UTF8, nullptr, collateUtf8, nullptr);
}

void recordCollationVersion(sqlite3* db) {
  const QString current = collationVersion();
  // Writes only on a difference, which spares an unchanged file the write. Nothing is reindexed
  // here.
  if (metaValue(db, kCollationKey) != current) setMetaValue(db, kCollationKey, current);
}

void refreshCollatedIndexes(sqlite3* db) {
  const QString current = collationVersion();
  if (metaValue(db, kCollationKey) == current || !usesCollation(db)) return;
  // Takes the write lock at the start and puts the rebuild and the new version into one
  // transaction. After a failure the file still carries the old version, so the next refresh tries
  // again.
  runStatement(db, QStringLiteral("BEGIN IMMEDIATE"));
  try {
    runStatement(db, QStringLiteral("REINDEX JETNOCASE"));
    setMetaValue(db, kCollationKey, current);
    runStatement(db, QStringLiteral("COMMIT"));
  } catch (const VbError&) {
    // The result is ignored so that the error that led here is the one passed on.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace korvian::dao::detail

/*
 * Checks the event, information and subtype lists in the source tree by reading them with the
 * program's own readers. The first two are compared with reference lists from the shared test
 * data, matched by code because the column orders differ. The subtype test uses no fixture and so
 * does not depend on that data.
 */
#include "main/traffic/tmcdb/event_lists.h"

#include "common/testing/shared_data.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

namespace korvian {
namespace {

const QString kShared = testing::sharedDataPath(QStringLiteral("tmc/"));
const QString kOurs = QStringLiteral(TMCDB_LIST_DIR "/");

QByteArray readAll(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty; the tests notice it by their counts, not here.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The reference list by code: its columns split at ";".
QHash<int, QStringList> referenceRows(const QString& path, bool header) {
  QHash<int, QStringList> rows;
  QStringList lines = QString::fromUtf8(readAll(path)).split(u'\n', Qt::SkipEmptyParts);
  if (header && !lines.isEmpty()) {
    lines.removeFirst();
  }
  for (const QString& line : lines) {
    const QStringList fields = line.trimmed().split(u';');
    // Fields are kept by position, the code first. A code that occurs twice keeps its last line.
    rows.insert(fields[0].toInt(), fields);
  }
  return rows;
}

class OurTrafficLists : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVIAN_NEED_SHARED_DATA(QStringLiteral("tmc/events.csv"));
    KORVIAN_NEED_SHARED_DATA(QStringLiteral("tmc/suppl.csv"));
  }
};

TEST_F(OurTrafficLists, EventsKeepTheReferenceCodesAndClassesWithGermanTexts) {
  // Reference columns: Code;Description;Description with Q;N;Q;T;D;U;C;R.
  const QHash<int, QStringList> reference = referenceRows(kShared + QStringLiteral("events.csv"), true);
  const auto ours = tmcdb::readEventList(readAll(kOurs + QStringLiteral("events.csv")), QStringLiteral("events.csv"));
  // With equal counts and each of our codes found in the reference, no reference code is left out
  // as long as our codes are distinct.
  ASSERT_EQ(static_cast<qsizetype>(ours.size()), reference.size());
  for (const QVariantList& row : ours) {
    const int code = row[0].toInt();
    SCOPED_TRACE(code);
    ASSERT_TRUE(reference.contains(code));
    const QStringList& ref = reference[code];
    // Our rows run Code, C, D, N, T, U, text, the reference has its own order: C is our column 1
    // but reference column 8.
    EXPECT_EQ(row[1].toString(), ref[8]) << "C";
    EXPECT_EQ(row[2].toString(), ref[6]) << "D";
    EXPECT_EQ(row[3].toString(), ref[3]) << "N";
    EXPECT_EQ(row[4].toString(), ref[5]) << "T";
    EXPECT_EQ(row[5].toString(), ref[7]) << "U";
    const QString text = row[6].toString();
    EXPECT_FALSE(text.trimmed().isEmpty());
    // A text equal to the reference description, apart from case, would be an entry left
    // untranslated.
    EXPECT_NE(text.toLower(), ref[1].toLower()) << text.toStdString();
  }
  for (const QVariantList& row : ours) {
    if (row[0].toInt() == 101 || row[0].toInt() == 108 || row[0].toInt() == 701) {
      EXPECT_TRUE(row[6].toString().startsWith(QStringLiteral("(L) "))) << row[0].toInt();
    }
  }
}

TEST_F(OurTrafficLists, InformationCoversTheReferencePhrases) {
  const QHash<int, QStringList> reference = referenceRows(kShared + QStringLiteral("suppl.csv"), false);
  const auto ours =
      tmcdb::readInformationList(readAll(kOurs + QStringLiteral("information.csv")), QStringLiteral("information.csv"));
  QHash<int, QString> byCode;
  for (const QVariantList& row : ours) {
    byCode.insert(row[0].toInt(), row[1].toString());
  }
  for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
    // value() gives an empty string for an unknown code, so a missing code and a blank text fail
    // alike.
    EXPECT_FALSE(byCode.value(it.key()).trimmed().isEmpty()) << it.key();
  }
  // Each reference code was found above, so equal sizes also rule out additional codes of ours.
  EXPECT_EQ(byCode.size(), reference.size());
}

TEST(OurTrafficListsForm, SubtypesReadAndNameTheJunctionKinds) {
  const auto ours = tmcdb::readSubtypeList(readAll(kOurs + QStringLiteral("subtypes.csv")), QStringLiteral("subtypes.csv"));
  ASSERT_FALSE(ours.empty());
  QStringList names;
  for (const QVariantList& row : ours) {
    names.append(row[3].toString());
  }
  for (const char* name : {"AS", "AK", "AD", "Kreuzung"}) {
    EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
  }
}

}  // namespace
}  // namespace korvian

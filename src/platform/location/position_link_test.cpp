/*
 * Exercises PositionsURL against a link file in a temporary folder, looking at both the returned
 * URL and the bytes left on disk. The fixture supplies a fixed time, a simple template filler and
 * a link that keeps one line by default; tests raise the number of lines or prefill the file
 * before calling. The last two tests take file permissions away and check how a failed read and a
 * failed write differ in what happens to the old file.
 */
#include "platform/location/position_link.h"

#include "common/testing/test_files.h"
#include "common/testing/unprivileged.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::SystemAPI {
namespace {

// Replaces the marks one after another on a copy, so an inserted value is scanned again for the
// later marks; numbers and ISO times contain no "#".
QString vorlageFuellen(const QString& vorlage, const QString& breite, const QString& laenge,
                       const QString& zeit) {
  return QString(vorlage)
      .replace(QStringLiteral("#1"), breite)
      .replace(QStringLiteral("#2"), laenge)
      .replace(QStringLiteral("#3"), zeit);
}

class PositionsURLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    link_.url = QStringLiteral("http://maps.example.org/maps/map.adp?latlongtype=decimal&latitude=#1&longitude=#2&t=#3");
    link_.datei = dir_.filePath(QStringLiteral("koordlnk.txt"));
  }

  QString url(double breite, double laenge) const {
    return PositionsURL(link_, breite, laenge, zeit_, vorlageFuellen);
  }

  QByteArray inhalt() const {
    QFile file(link_.datei);
    // The marker text keeps a missing file apart from an existing but empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  void vorbelegen(const QByteArray& bytes) const { ASSERT_TRUE(testing::writeFile(link_.datei, bytes)); }

  QTemporaryDir dir_;
  PositionsLink link_;
  QDateTime zeit_{QDate(2026, 3, 1), QTime(14, 5, 9)};
};

TEST_F(PositionsURLTest, FillsTheTemplateWithPointDecimals) {
  EXPECT_EQ(url(50.936, -6.5),
            QStringLiteral("http://maps.example.org/maps/map.adp?latlongtype=decimal&latitude=50.936&longitude=-6.5&t=2026-03-01T14:05:09"));
  // The second url() call writes the file again, but with werte at 1 the new line replaces the old
  // one, so one line is expected either way.
  EXPECT_EQ(inhalt(), url(50.936, -6.5).toUtf8() + "\r\n");
}

TEST_F(PositionsURLTest, NoFixNoUrlAndNothingWritten) {
  EXPECT_EQ(url(0, 7), QString());
  EXPECT_EQ(url(50, 0), QString());
  EXPECT_FALSE(QFile::exists(link_.datei));
}

TEST_F(PositionsURLTest, WithoutWriteTheFileStaysAlone) {
  EXPECT_FALSE(PositionsURL(link_, 50, 7, zeit_, vorlageFuellen, false).isEmpty());
  EXPECT_FALSE(QFile::exists(link_.datei));
}

TEST_F(PositionsURLTest, FewerThanThreeValuesKeepOnlyTheNewestLine) {
  // Two is below the minimum of 3 at which old lines are read, so both prefilled lines go and just
  // one line is left, not two.
  link_.werte = 2;
  vorbelegen("alt1\r\nalt2\r\n");
  link_.url = QStringLiteral("#1;#2");
  url(50, 7);
  EXPECT_EQ(inhalt(), QByteArray("50;7\r\n"));
}

TEST_F(PositionsURLTest, KeepsTheNewestLinesUpToValues) {
  link_.werte = 3;
  link_.url = QStringLiteral("#1;#2");
  url(50, 7);
  url(51, 7);
  EXPECT_EQ(inhalt(), QByteArray("51;7\r\n50;7\r\n"));
  url(52, 7);
  url(53, 7);
  // With werte at 3 the fourth call keeps two old lines: 53 goes in front of 52 and 51, and 50
  // drops out.
  EXPECT_EQ(inhalt(), QByteArray("53;7\r\n52;7\r\n51;7\r\n"));
}

TEST_F(PositionsURLTest, EmptyLinkFileGetsTheUrlAsItsOnlyLine) {
  link_.werte = 5;
  link_.url = QStringLiteral("#1;#2");
  // Splitting empty text gives one empty string; it has to be dropped, or a blank line would
  // follow the URL.
  vorbelegen({});
  EXPECT_EQ(url(50, 7), QStringLiteral("50;7"));
  EXPECT_EQ(inhalt(), QByteArray("50;7\r\n"));
}

TEST_F(PositionsURLTest, UnwritableLinkFileStillGivesTheUrl) {
  // The parent folder does not exist, so the write cannot succeed.
  link_.datei = dir_.filePath(QStringLiteral("fehlt/koordlnk.txt"));
  EXPECT_FALSE(url(50, 7).isEmpty());
  EXPECT_FALSE(QFile::exists(link_.datei));
}

TEST_F(PositionsURLTest, UnreadableLinkFileIsStartedAfresh) {
  link_.werte = 5;
  link_.url = QStringLiteral("#1;#2");
  vorbelegen("alt\r\n");
  // Write permission alone makes opening for reading fail; deleting the file still works because
  // that depends on the folder's permissions.
  ASSERT_TRUE(QFile::setPermissions(link_.datei, QFile::WriteOwner));
  // Root ignores permission bits, so the body runs without those rights. It returns a message for
  // the failed step, or "" on success.
  EXPECT_EQ(testing::withoutRootRights({dir_.path()}, [this]() -> std::string {
              if (url(50, 7) != QStringLiteral("50;7")) return "wrong URL";
              if (QFile::exists(link_.datei)) return "the unreadable file was kept";
              url(51, 7);
              return inhalt() == "51;7\r\n" ? "" : "new file holds " + inhalt().toStdString();
            }),
            "");
}

TEST_F(PositionsURLTest, FailedWriteKeepsTheOldLinkFile) {
  link_.werte = 5;
  link_.url = QStringLiteral("#1;#2");
  vorbelegen("alt\r\n");
  // The old line stays readable, so the call gets past reading and it is the write that has to
  // fail.
  ASSERT_TRUE(QFile::setPermissions(link_.datei, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  EXPECT_EQ(testing::withoutRootRights({dir_.path()}, [this]() -> std::string {
              if (url(50, 7) != QStringLiteral("50;7")) return "wrong URL";
              return inhalt() == "alt\r\n" ? "" : "the link file now holds " + inhalt().toStdString();
            }),
            "");
}

}  // namespace
}  // namespace korvian::SystemAPI

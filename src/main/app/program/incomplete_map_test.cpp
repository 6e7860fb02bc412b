// The running program on a map folder where a killed map server left an import: opening the map
// window through the menu tells the user that the map is incomplete.

#include "main/app/testing/program_fixture.h"

#include "main/shell/notices/notice_channel.h"

#include <QDir>
#include <QFile>

namespace korvian {
namespace {

using testing::waitUntil;

class IncompleteMapTest : public testing::ProgramFixture {};

TEST_F(IncompleteMapTest, TheMapWindowSaysTheMapIsIncomplete) {
  const QString maps = QDir(programFolder()).filePath(QStringLiteral("Maps/OSM"));
  ASSERT_TRUE(QDir().mkpath(maps));
  QFile mark(QDir(maps).filePath(QStringLiteral("Import.run")));
  ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
  mark.write("liechtenstein.osm\n");
  mark.close();

  choose(MenuArray::MKarte, 2);
  const NoticeChannel& notices = program().notices();
  EXPECT_TRUE(waitUntil([&] {
    return notices.infoText().contains(QStringLiteral("Map incomplete: the import of liechtenstein.osm was interrupted"));
  })) << notices.infoText().toStdString();
  EXPECT_FALSE(QFile::exists(mark.fileName())) << "the server took the leftover in hand";
}

}  // namespace
}  // namespace korvian

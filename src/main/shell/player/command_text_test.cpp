/*
 * Checks the splitting of command texts from both sides: a table of texts that fall into words,
 * and a list of texts that must stay one program although they hold blanks or quotes. The second
 * test creates a real file, because the result depends on what exists on disk.
 */
#include "main/shell/player/command_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvian {
namespace {

struct SplitCase {
  const char* text;
  const char* program;
  QStringList arguments;
};

TEST(CommandTextTest, SplitsWordsAndRespectsQuotes) {
  // Shell characters are ordinary text here: in "rm -rf /; reboot" the semicolon stays attached to
  // "/;" and "reboot" is just the third argument.
  const SplitCase cases[] = {
      {"", "", {}},
      {"   ", "", {}},
      {"vlc", "vlc", {}},
      {"  vlc   --fullscreen  ", "vlc", {"--fullscreen"}},
      {R"(player "my songs/list.m3u" -q)", "player", {"my songs/list.m3u", "-q"}},
      {R"("/opt/my player/run" a)", "/opt/my player/run", {"a"}},
      {R"(echo """quoted""")", "echo", {R"("quoted")"}},
      {"rm -rf /; reboot", "rm", {"-rf", "/;", "reboot"}},
      {"a $(id) `id` | b", "a", {"$(id)", "`id`", "|", "b"}},
  };
  for (const SplitCase& c : cases) {
    const CommandText command = splitCommandText(QString::fromUtf8(c.text));
    EXPECT_EQ(command.program, QString::fromUtf8(c.program)) << c.text;
    EXPECT_EQ(command.arguments, c.arguments) << c.text;
  }
}

TEST(CommandTextTest, WebAddressesAndExistingFilesStayWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString withBlanks = dir.filePath("my music player");
  // An empty file is enough, since only its existence counts and not whether it can be run.
  QFile file(withBlanks);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  const QString address = "https://example.org/a b?c=\"d\"";
  // The scheme is matched in either case, blanks around a path are trimmed before the lookup, and
  // a folder counts like a file.
  const QString texts[] = {address, "HTTP://example.org/x y", withBlanks, "  " + withBlanks + " ",
                           dir.path()};
  for (const QString& text : texts) {
    const CommandText command = splitCommandText(text);
    EXPECT_EQ(command.program, text.trimmed()) << text.toStdString();
    EXPECT_TRUE(command.arguments.isEmpty()) << text.toStdString();
  }
  // Only http and https addresses are whole; another scheme is split like any text.
  EXPECT_EQ(splitCommandText("ftp://host/a b").program, "ftp://host/a");
}

}  // namespace
}  // namespace korvian

/*
 * Pins down how INILesen, INISchreiben and INILoeschen read, change and delete INI files, and how
 * BoolText turns values into "1" or "0". A fixture test lays its file out as raw bytes in a
 * temporary folder, calls the functions with its path and compares the text read back or the exact
 * bytes on disk, so encodings, line ends and comments count too. Refused calls are expected as
 * VbError. Tests that need the system to deny access run their calls through withoutRootRights,
 * because root passes permission bits.
 */
#include "common/files/ini_file.h"

#include "common/testing/test_files.h"
#include "common/testing/unprivileged.h"
#include "common/text/text_encoding.h"
#include "common/vb/vb_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvian {
namespace {

using SystemAPI::INILesen;
using SystemAPI::INILoeschen;

class IniFileTest : public ::testing::Test {
 protected:
  QString path(const QString& name = QStringLiteral("test.ini")) const {
    return dir_.filePath(name);
  }

  // A failing ASSERT_TRUE leaves only this helper: the calling test is marked as failed but runs
  // on.
  void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) {
    ASSERT_TRUE(testing::writeFile(path(name), bytes));
  }

  QByteArray readBytes(const QString& name = QStringLiteral("test.ini")) const {
    return testing::readAll(path(name));
  }

  // Each test gets a fixture of its own and so a new folder, which is removed with its contents
  // afterwards; no file passes from one test to the next.
  QTemporaryDir dir_;
};

// One lookup and its result. The label goes into the failure message, since the cases share one
// loop and one source line.
struct ReadCase {
  const char* label;
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(IniFileTest, ReadsValuesWithTheDefaultWhereThePrivateProfileRulesSaySo) {
  writeBytes(
      "; leading comment\n"
      "orphan=before any section\n"
      "[Main]\n"
      "Name = Korvian \n"
      "Empty=\n"
      "Null=NULL\n"
      "LowerNull=null\n"
      "Quoted=\"  spaced  \"\n"
      "Equals=a=b\n"
      "Dup=first\n"
      "Dup=second\n"
      ";Commented=yes\n"
      "odd line without equals\n"
      "[ Other ]\n"
      "Name=other\n"
      "[main]\n"
      "Late=hidden by the first section of that name\n");
  // The default "dflt" occurs nowhere in the file, so an expected "" can only be the stored empty
  // value and "dflt" only a lookup that found nothing usable.
  const ReadCase cases[] = {
      {"plain value, blanks trimmed", "Main", "Name", "Korvian"},
      {"section and key case-insensitive", "MAIN", "nAmE", "Korvian"},
      {"blanks around the names", " Main ", " Name ", "Korvian"},
      {"empty value is not the default", "Main", "Empty", ""},
      {"NULL sentinel gives the default", "Main", "Null", "dflt"},
      {"only exact NULL is the sentinel", "Main", "LowerNull", "null"},
      {"enclosing quotes removed", "Main", "Quoted", "  spaced  "},
      {"value keeps later equals signs", "Main", "Equals", "a=b"},
      {"first duplicate key wins", "Main", "Dup", "first"},
      {"comment is no key", "Main", ";Commented", "dflt"},
      {"odd line is no key", "Main", "odd line without equals", "dflt"},
      {"missing key", "Main", "Missing", "dflt"},
      {"missing section", "Nowhere", "Name", "dflt"},
      {"section header trimmed", "Other", "Name", "other"},
      {"key before any section is unreachable", "", "orphan", "dflt"},
      {"second section of the same name is hidden", "Main", "Late", "dflt"},
      {"empty key", "Main", "  ", "dflt"},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(INILesen(path(), QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                       QStringLiteral("dflt")),
              QString::fromUtf8(c.expected))
        << c.label;
  }
}

TEST_F(IniFileTest, DefaultForMissingFileEmptyPathAndNumberDefaults) {
  EXPECT_EQ(INILesen(path(QStringLiteral("missing.ini")), "A", "B", "x"), "x");
  // A path of blanks alone counts as no file: the default comes back and nothing is raised.
  EXPECT_EQ(INILesen(QStringLiteral("   "), "A", "B", "x"), "x");
  // Number defaults come back as text, with "." as the decimal mark.
  EXPECT_EQ(INILesen(path(QStringLiteral("missing.ini")), "A", "B", 0), "0");
  EXPECT_EQ(INILesen(path(QStringLiteral("missing.ini")), "A", "B", -12), "-12");
  EXPECT_EQ(INILesen(path(QStringLiteral("missing.ini")), "A", "B", 1.5), "1.5");
  EXPECT_EQ(INILesen(path(QStringLiteral("missing.ini")), "A", "B"), "");
}

TEST_F(IniFileTest, LongValuesAreCutTo1023Characters) {
  const QByteArray value(2000, 'v');
  writeBytes("[S]\nK=" + value + "\n");
  // The cut belongs to reading: the file itself holds all 2000 characters.
  EXPECT_EQ(INILesen(path(), "S", "K"), QString(1023, u'v'));
}

TEST_F(IniFileTest, WriteCreatesFileAndSectionsAndReadsBack) {
  INISchreiben(path(), "Night", "1", "18:30");
  INISchreiben(path(), "Day", "1", "07:45");
  INISchreiben(path(), "night", "2", "18:50");
  INISchreiben(path(), "NIGHT", "1", "19:00");
  // The third and fourth call find [Night] in spite of their other case. Key 2 goes below key 1,
  // above the blank line that sets off [Day], and 19:00 replaces 18:30 in place. The section keeps
  // the spelling it was created with.
  EXPECT_EQ(readBytes(), QByteArray("[Night]\n1=19:00\n2=18:50\n\n[Day]\n1=07:45\n"));
  EXPECT_EQ(INILesen(path(), "Night", "2"), "18:50");
  EXPECT_EQ(INILesen(path(), "Day", "1"), "07:45");
}

TEST_F(IniFileTest, WriteKeepsCommentsOddLinesAndKeySpelling) {
  writeBytes(
      "; settings\r\n"
      "[Main]\r\n"
      "  Speed = 10\r\n"
      "odd line\r\n"
      "\r\n"
      "[Next]\r\n"
      "X=1\r\n");
  // The changed line loses its indent and the blanks around "=", but keeps the file's spelling
  // "Speed".
  INISchreiben(path(), "main", "SPEED", "20");
  // A new key goes below the last line of the section that is not blank, here the odd line, and
  // takes over the CRLF of the file.
  INISchreiben(path(), "Main", "New", "n");
  EXPECT_EQ(
      readBytes(),
      QByteArray("; settings\r\n[Main]\r\nSpeed=20\r\nodd line\r\nNew=n\r\n\r\n[Next]\r\nX=1\r\n"));
}

TEST_F(IniFileTest, LineBreaksInAValueCannotAddKeys) {
  // Each line break is written as a blank, so the text stays on the line of its key and "[Evil]"
  // never starts a line, where it would be read as a section.
  INISchreiben(path(), "S", "K", "a\n[Evil]\nX=1");
  EXPECT_EQ(INILesen(path(), "S", "K"), "a [Evil] X=1");
  EXPECT_EQ(INILesen(path(), "Evil", "X", "none"), "none");
}

TEST_F(IniFileTest, NamesThatWouldBreakTheLineStructureAreRefused) {
  writeBytes("[S]\nK=1\n");
  // The members are QString because two cases hold a NUL character, at which a plain C string
  // would end.
  struct NameCase {
    QString section;
    QString key;
  };
  // Line breaks and NUL are refused in both names, even at the end of one. "]" is refused only in
  // a section, where it would close the header early, and "=" only in a key, where "K=2" would be
  // read as key K.
  const NameCase cases[] = {
      {QStringLiteral("S]\n[Evil"), QStringLiteral("X")},
      {QStringLiteral("Evil\r"), QStringLiteral("X")},
      {QStringLiteral("S"), QStringLiteral("X\n[Evil]\nY")},
      {QStringLiteral("S"), QStringLiteral("X\rY")},
      {QStringLiteral("S") + QChar(0) + QStringLiteral("T"), QStringLiteral("X")},
      {QStringLiteral("S"), QStringLiteral("X") + QChar(0)},
      {QStringLiteral("S]"), QStringLiteral("X")},
      {QStringLiteral("S"), QStringLiteral("K=2")},
  };
  for (const NameCase& c : cases) {
    try {
      INISchreiben(path(), c.section, c.key, "v");
      // Unlike FAIL, this does not leave the test, so the remaining names are still tried.
      ADD_FAILURE() << "accepted " << c.section.toStdString() << " / " << c.key.toStdString();
    } catch (const VbError& error) {
      EXPECT_EQ(error.number(), 5);
      EXPECT_TRUE(error.description().startsWith(u"Invalid INI ")) << error.description().toStdString();
    }
  }
  // A refused call leaves the file as it was, byte for byte.
  EXPECT_EQ(readBytes(), QByteArray("[S]\nK=1\n"));
  // What a key name may hold: "]" and a section name: "=".
  INISchreiben(path(), "S=1", "K]", "v");
  EXPECT_EQ(INILesen(path(), "S=1", "K]"), "v");
}

TEST_F(IniFileTest, Windows1252FileIsReadAndWrittenBackInWindows1252) {
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and "e" is one.
  writeBytes(
      "[Stra\xDF"
      "e]\nOrt=K\xF6ln\n");
  // \xDF followed by "e" is not valid UTF-8, so the bytes can only be read as a single-byte
  // encoding.
  EXPECT_EQ(INILesen(path(), QStringLiteral("Straße"), "Ort"), QStringLiteral("Köln"));
  // The added line must follow the encoding of the file: "ü" becomes the single byte FC, not the
  // two bytes of UTF-8.
  INISchreiben(path(), QStringLiteral("Straße"), "Fluss", QStringLiteral("Düssel"));
  EXPECT_EQ(readBytes(), QByteArray("[Stra\xDF"
                                    "e]\nOrt=K\xF6ln\nFluss=D\xFCssel\n"));
}

TEST_F(IniFileTest, Utf8FileStaysUtf8WithItsByteOrderMark) {
  writeBytes("\xEF\xBB\xBF[S]\nK=K\xC3\xB6ln\n");
  // The mark stands directly before "[S]"; were it taken as text, the first line would be no
  // section header and K would not be found.
  EXPECT_EQ(INILesen(path(), "S", "K"), QStringLiteral("Köln"));
  INISchreiben(path(), "S", "L", QStringLiteral("ä"));
  EXPECT_EQ(readBytes(), QByteArray("\xEF\xBB\xBF[S]\nK=K\xC3\xB6ln\nL=\xC3\xA4\n"));
}

// A registry export saved as "Unicode": quoted names, CRLF, no newline after the last line.
TEST_F(IniFileTest, Utf16LeFileIsReadAndWrittenBackAsUtf16LeKeepingEveryOtherByte) {
  // The comment holds a character outside the basic plane, which takes two UTF-16 units; both must
  // survive the rewrite.
  const QString before = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Stra\u00DFe]\r\n"
      "\"Port\"=dword:00000003\r\n"
      "\"Ort\"=\"K\u00F6ln\"\r\n"
      "; \U0001F697 comment\r\n"
      "\"Tail\"=\"x\"");
  writeBytes(encodeUtf16Le(before), QStringLiteral("export.reg"));
  const QString file = path(QStringLiteral("export.reg"));
  const QString section = QStringLiteral("HKEY_CURRENT_USER\\Software\\Straße");

  // The quotes belong to the key's name and have to be passed, while those around the value are
  // taken off.
  EXPECT_EQ(INILesen(file, section, "\"Ort\""), QStringLiteral("K\u00F6ln"));
  EXPECT_EQ(INILesen(file, section, "\"Port\" "), "dword:00000003");

  INISchreiben(file, section, "\"Port\"", "dword:0000000E");
  // The expected text is made from the original, so only the new number and the final line end may
  // differ.
  QString after = before;
  after.replace(QStringLiteral("dword:00000003"), QStringLiteral("dword:0000000E"));
  after += QStringLiteral("\r\n");  // the document ends its last line
  EXPECT_EQ(readBytes(QStringLiteral("export.reg")), encodeUtf16Le(after));
}

TEST_F(IniFileTest, OddSizedFileWithTheUtf16MarkIsNoUtf16File) {
  // These are 11 bytes, which cannot be whole UTF-16 units. The newline after the mark gives it a
  // line of its own, so "[S]" still starts one.
  writeBytes(QByteArray("\xFF\xFE\n[S]\nK=v\n"));
  EXPECT_EQ(INILesen(path(), "S", "K"), "v");
}

TEST_F(IniFileTest, SeesChangesMadeByOtherWritersOfTheFile) {
  writeBytes("[S]\nK=one\n");
  EXPECT_EQ(INILesen(path(), "S", "K"), "one");
  // Nothing announces this second write to the reader. The new text also has another length, so
  // the change shows even if both writes get the same time stamp.
  writeBytes("[S]\nK=second value\n");
  EXPECT_EQ(INILesen(path(), "S", "K"), "second value");
}

TEST_F(IniFileTest, WriteReplacesTheFileAtomicallyAndKeepsItsMode) {
  writeBytes("[S]\nK=1\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
  INISchreiben(path(), "S", "K", "2");
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &status), 0);
  // The mask drops the file type from st_mode and keeps the permission and special bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // Hidden files are listed too, so a temporary file left behind by the write would show up.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
}

TEST_F(IniFileTest, WriteIntoAMissingFolderIsIgnored) {
  const QString file = dir_.filePath(QStringLiteral("no/such/folder.ini"));
  // Nothing is raised, and the missing folders are not created either.
  INISchreiben(file, "S", "K", "v");
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(IniFileTest, WriteToAReadOnlyFileLeavesItUnchanged) {
  writeBytes("[S]\nK=1\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
  // The lambda reports by text, empty for success. Renaming a new file over an old one needs
  // rights to the folder, not to the file, so the file's own mode has to be respected separately.
  EXPECT_EQ(testing::withoutRootRights({dir_.path()}, [this]() -> std::string {
              INISchreiben(path(), "S", "K", "2");
              return readBytes() == "[S]\nK=1\n" ? "" : "the file now holds " + readBytes().toStdString();
            }),
            "");
}

TEST_F(IniFileTest, DeletesKeySectionAndFile) {
  writeBytes("[A]\nK=1\nL=2\n[B]\nK=3\n[a]\nK=4\n");
  // The key goes from every section of that name, [a] included, although reading looks only into
  // the first.
  INILoeschen(path(), "A", "k", false);
  EXPECT_EQ(readBytes(), QByteArray("[A]\nL=2\n[B]\nK=3\n[a]\n"));
  EXPECT_EQ(INILesen(path(), "A", "K", "gone"), "gone");

  // An empty key deletes the section, again each one of that name: with only [A] gone, [a] would
  // become the first and its keys would be readable.
  INILoeschen(path(), "a", "", false);
  EXPECT_EQ(readBytes(), QByteArray("[B]\nK=3\n"));
  EXPECT_EQ(INILesen(path(), "A", "L", "gone"), "gone");

  // Deleting what is not there raises nothing, even with false as the last argument, and leaves
  // the bytes alone.
  INILoeschen(path(), "B", "Missing", false);
  INILoeschen(path(), "Missing", "", false);
  EXPECT_EQ(readBytes(), QByteArray("[B]\nK=3\n"));

  // An empty section deletes the whole file, whatever the key says.
  INILoeschen(path(), "", "anything", false);
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_EQ(INILesen(path(), "B", "K", "gone"), "gone");
}

TEST_F(IniFileTest, DeleteFailuresRaiseUnlessIgnored) {
  const QString missing = path(QStringLiteral("missing.ini"));
  try {
    INILoeschen(missing, "", "", false);
    FAIL() << "deleting a missing file must raise";
  } catch (const VbError& error) {
    EXPECT_EQ(error.number(), 53);
  }
  EXPECT_NO_THROW(INILoeschen(missing, "", "", true));
  EXPECT_NO_THROW(INILoeschen(missing, "S", "K", false));  // nothing to delete

  // A path whose folder part is a file cannot be read or written.
  writeBytes("[S]\nK=1\n");
  // The parent of this path is the regular file test.ini, so the system cannot open anything below
  // it.
  const QString blocked = path() + QStringLiteral("/inner.ini");
  EXPECT_NO_THROW(INILoeschen(blocked, "S", "K", true));
  EXPECT_NO_THROW(INILoeschen(blocked, "S", "", true));

  // A folder in place of the file cannot be changed.
  const QString folder = path(QStringLiteral("folder.ini"));
  ASSERT_TRUE(QDir().mkpath(folder));
  try {
    INILoeschen(folder, "S", "K", false);
    ADD_FAILURE() << "a failed delete must raise";
  } catch (const VbError& error) {
    // Number, source and description are the same as for the unwritable folder in the next test:
    // callers cannot tell the causes apart.
    EXPECT_EQ(error.number(), 5);
    EXPECT_EQ(error.source(), "DeleteSetting [INI-File]");
    EXPECT_EQ(error.description(), "System Error Code");
  }
  EXPECT_NO_THROW(INILoeschen(folder, "S", "", true));
}

TEST_F(IniFileTest, DeleteOfAKeyInAnUnwritableFolderRaisesTheSystemError) {
  writeBytes("[S]\nK=1\n");
  // Without write permission on the folder no entry can be created, renamed or removed in it,
  // while the mode of the file stays as it was.
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0555), 0);
  // EXPECT_EQ rather than ASSERT_EQ, so that a failure still reaches the chmod below, which lets
  // the temporary folder be cleaned up.
  EXPECT_EQ(testing::withoutRootRights({dir_.path()}, [this]() -> std::string {
              try {
                INILoeschen(path(), "S", "K", false);
                return "a failed delete must raise";
              } catch (const VbError& error) {
                if (error.number() != 5 || error.source() != "DeleteSetting [INI-File]" ||
                    error.description() != "System Error Code") {
                  return "raised " + error.source().toStdString() + " / " + error.description().toStdString();
                }
              }
              INILoeschen(path(), "S", "K", true);  // ignored: no exception
              return "";
            }),
            "");
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
  EXPECT_EQ(readBytes(), QByteArray("[S]\nK=1\n"));
}

TEST(BoolTextTest, NonZeroIsOne) {
  EXPECT_EQ(SystemAPI::BoolText(true), "1");
  EXPECT_EQ(SystemAPI::BoolText(-1), "1");
  EXPECT_EQ(SystemAPI::BoolText(1), "1");
  EXPECT_EQ(SystemAPI::BoolText(false), "0");
  EXPECT_EQ(SystemAPI::BoolText(0), "0");
  // A conversion to a whole number before the test would turn 0.5 into 0.
  EXPECT_EQ(SystemAPI::BoolText(0.5), "1");
}

}  // namespace
}  // namespace korvian

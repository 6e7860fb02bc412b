/*
 * Checks the language file functions on two kinds of input. Small files written to a temporary
 * folder fix single rules, such as the default version, the decoding and the choice of menu
 * entries, while the shipped files are tested for being recent, complete and consistent with each
 * other. The comparison of the German and English files uses a small parser of its own, so it sees
 * the raw values and not what the loader made of them. The version limit and the menu keys need no
 * file and are tested as tables.
 */
#include "main/shell/languages/language_file.h"

#include "common/testing/test_files.h"
#include "common/text/text_encoding.h"
#include "main/shell/testing/language_test_files.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::kTemplateLanguageFolder;
using testing::readAll;
using testing::writeFile;

// The limit itself is not enough, the file has to be above it. Program 2.4.9 has the limit 2.44,
// so the default 2.45 passes; 2.5.0 has 2 + 0.5 - 0.05 = 2.45, so the same file is turned down.
TEST(LanguageVersionTest, TheFileMustBeNewerThanTheProgramsLimit) {
  struct Case {
    double fileVersion;
    ProgramVersion program;
    bool current;
  };
  const Case cases[] = {
      {2.77, {2, 7, 12}, false},  // limit 2 + 0.7 + 0.07
      {2.78, {2, 7, 12}, true},
      {2.771, {2, 7, 12}, true},
      // The default version 2.45 is too old from 2.4.10 (limit 2.45) on.
      {2.45, {2, 4, 10}, false},
      {2.45, {2, 5, 0}, false},
      {2.45, {2, 4, 9}, true},
      {2.98, kProgramVersion, true},
      {0, kProgramVersion, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(languageFileIsCurrent(c.fileVersion, c.program), c.current)
        << c.fileVersion << " for " << c.program.major << "." << c.program.minor << "."
        << c.program.revision;
  }
}

TEST(LanguageVersionTest, MissingVersionCountsAs245) {
  QTemporaryDir dir;
  const QString path = dir.filePath("old.lng");
  ASSERT_TRUE(writeFile(path, "[General]\r\nLanguage=german\r\n"));
  EXPECT_DOUBLE_EQ(languageFileVersion(path), 2.45);
  // The same path is written again, so the second reading also shows that no value is remembered
  // from the first.
  ASSERT_TRUE(writeFile(path, "[General]\r\nVersion=2.91\r\n"));
  EXPECT_DOUBLE_EQ(languageFileVersion(path), 2.91);
}

// Follows one file through the loader: the encoding, the lower-case language name, each of the
// three columns and the buttons.
TEST(LanguageTextsTest, AWindows1252FileIsReadWithItsLineBreaksAndUmlauts) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Standard.lng");
  const QString content = QString::fromUtf8(
      "[General]\r\nVersion=2.98\r\nLanguage=German\r\n"
      "[Text]\r\n5=Größe µ Höhe\r\n200=Letzter\r\n201=außerhalb\r\n"
      "[Messages]\r\n0=Straße gesperrtµUmleitung\r\n"
      "[Speak_Messages_1]\r\n19=Kilometer\r\n"
      "[Buttons]\r\n4=Schließen\r\n33=Zoom µ\r\n");
  const QByteArray bytes = encodeWindows1252(content);
  // Makes sure that the input is a real test of the decoding: if these bytes were valid UTF-8, the
  // umlauts would not show that Windows-1252 was recognised.
  ASSERT_FALSE(isValidUtf8(bytes));
  ASSERT_TRUE(writeFile(path, bytes));

  LanguageTexts texts;
  loadLanguageTexts(path, texts);
  EXPECT_EQ(texts.SprachName, "german");
  EXPECT_EQ(texts.text(5, kTextColumn), QString::fromUtf8("Größe \r\n Höhe"));
  EXPECT_EQ(texts.text(200, kTextColumn), "Letzter");
  // Key 201 is in the file but lies after the last row of the table, so it is not loaded and the
  // query gives an empty text.
  EXPECT_EQ(texts.text(201, kTextColumn), "");
  EXPECT_EQ(texts.text(0, kMessageColumn), QString::fromUtf8("Straße gesperrt\r\nUmleitung"));
  EXPECT_EQ(texts.text(19, kSpokenColumn), "Kilometer");
  EXPECT_EQ(texts.text(1, kSpokenColumn), "");
  EXPECT_EQ(texts.ButtonTexte[4], QString::fromUtf8("Schließen"));
  // The "µ" is replaced after the value has been read, so the line break at the end and the blank
  // before it both remain.
  EXPECT_EQ(texts.ButtonTexte[33], "Zoom \r\n");
}

// Ties the shipped files to the program: raising kProgramVersion far enough without raising the
// version in the files fails here. The few texts compared literally show that each file holds its
// own language and that the columns are not mixed up.
TEST(LanguageTextsTest, TheShippedFilesAreCurrentAndComplete) {
  struct Case {
    const char* file;
    const char* language;
    const char* speedUnit;
    const char* closeButton;
  };
  const Case cases[] = {{"Standard.lng", "german", "km/h", "Schließen"},
                        {"german.lng", "german", "km/h", "Schließen"},
                        {"english.lng", "english", "km/h", "Close"}};
  for (const Case& c : cases) {
    const QString path = kTemplateLanguageFolder + "/" + c.file;
    ASSERT_TRUE(QFile::exists(path)) << c.file;
    EXPECT_TRUE(languageFileIsCurrent(languageFileVersion(path), kProgramVersion)) << c.file;
    LanguageTexts texts;
    loadLanguageTexts(path, texts);
    EXPECT_EQ(texts.SprachName, c.language);
    EXPECT_EQ(texts.text(9, kTextColumn), c.speedUnit);
    EXPECT_EQ(texts.ButtonTexte[4], QString::fromUtf8(c.closeButton));
    // Texts the program fills with templates keep their placeholders.
    EXPECT_TRUE(texts.text(15, kSpokenColumn).contains("#1"));
    EXPECT_TRUE(texts.text(15, kSpokenColumn).contains("#2"));
    EXPECT_TRUE(texts.text(110, kMessageColumn).contains("#1"));
    // "µ" became a line break.
    EXPECT_TRUE(texts.text(73, kTextColumn).contains("\r\n"));
    // Leading blanks of unit and rating texts survive through their quotes.
    EXPECT_TRUE(texts.text(45, kTextColumn).startsWith(' '));
    // The sky view without satellites, the values left to the program and the start groups of
    // outside programs have their words.
    for (const int key : {54, 60, 61}) EXPECT_FALSE(texts.text(key, kTextColumn).isEmpty()) << c.file << " " << key;
  }
}

// Section -> key -> value of a shipped language file.
QMap<QString, QMap<QString, QString>> readSections(const QString& path) {
  QMap<QString, QMap<QString, QString>> sections;
  QString section;
  const QStringList lines = decodeText(readAll(path)).split(QStringLiteral("\r\n"));
  for (const QString& line : lines) {
    if (line.startsWith('[')) {
      // For "[Text]" the bracket is at position 5, so 4 characters from position 1 on are taken.
      section = line.mid(1, line.indexOf(']') - 1);
    } else if (const qsizetype equals = line.indexOf('='); equals > 0) {
      // Only the first "=" separates, later ones belong to the value. Lines without "=" or with
      // nothing before it are skipped, and a repeated key keeps its last value.
      sections[section][line.left(equals)] = line.mid(equals + 1);
    }
  }
  return sections;
}

// Gives a set, so a translation may change the order of the placeholders or repeat one. Only one
// digit belongs to a number: "#12" counts as "#1".
QSet<QString> placeholders(const QString& text) {
  static const QRegularExpression placeholder(QStringLiteral("#(\\d|P|[a-z]+)"));
  QSet<QString> found;
  for (const auto& match : placeholder.globalMatch(text)) found.insert(match.captured());
  return found;
}

TEST(LanguageTextsTest, GermanAndEnglishHaveTheSameKeysAndPlaceholders) {
  const auto german = readSections(kTemplateLanguageFolder + "/Standard.lng");
  const auto english = readSections(kTemplateLanguageFolder + "/english.lng");
  // Stops the test when the sections differ, since the loop looks up each German section in the
  // English file.
  ASSERT_EQ(german.keys(), english.keys());
  for (auto section = german.cbegin(); section != german.cend(); ++section) {
    // This section describes the file itself, such as its language, and so differs between the
    // two.
    if (section.key() == "General") continue;
    const auto& translated = english[section.key()];
    EXPECT_EQ(section->keys(), translated.keys()) << section.key().toStdString();
    for (auto text = section->cbegin(); text != section->cend(); ++text) {
      // A key missing in English gives an empty text here, so the placeholders lost with it are
      // reported as well.
      EXPECT_EQ(placeholders(*text), placeholders(translated.value(text.key())))
          << section.key().toStdString() << " " << text.key().toStdString();
    }
  }
}

// The limit is the last distance from firstIndex that is still accepted: item 20 of MLog has key
// 50 + 20 = 70 and passes. Item 56 of MBilder has key 110 + 56 - 35 = 131, and its distance of 21
// is above 20.
TEST(MenuKeyRangeTest, KeysAndLimits) {
  struct Case {
    MenuArray array;
    int index;
    int key;
    bool exceeded;
  };
  const Case cases[] = {
      {MenuArray::Menu, 16, 16, false},     {MenuArray::Menu, 21, 21, true},
      {MenuArray::MGPS, 2, 22, false},      {MenuArray::MGPS, 11, 31, true},
      {MenuArray::MLog, 20, 70, false},     {MenuArray::MOber, 26, 96, false},
      {MenuArray::MBilder, 35, 110, false}, {MenuArray::MBilder, 39, 114, false},
      {MenuArray::MBilder, 56, 131, true},  {MenuArray::MEinst, 18, 148, false},
      {MenuArray::MExtra, 17, 177, false},  {MenuArray::Minfo, 9, 189, false},
      {MenuArray::MTMaus, 11, 201, true},
  };
  for (const Case& c : cases) {
    const auto ranges = menuKeyRanges();
    // Looks the array up by its name, so the order of the table does not matter.
    const auto range = std::find_if(ranges.begin(), ranges.end(),
                                    [&](const MenuKeyRange& r) { return r.array == c.array; });
    ASSERT_NE(range, ranges.end());
    EXPECT_EQ(range->key(c.index), c.key) << c.key;
    EXPECT_EQ(range->exceeded(c.index), c.exceeded) << c.key;
  }
}

// The names cover an upper-case extension, capitals inside a name ("PortuGues" becomes
// "Portugues"), a file of another type and the two copies that must not appear. Only the file
// names count; the files are never opened for the menu.
TEST(LanguageMenuTest, ListsTheLanguageFilesWithoutTheActiveCopyAndItsBackup) {
  QTemporaryDir dir;
  for (const char* name : {"english.lng", "german.lng", "Standard.lng", "OldStandard.lng",
                           "Francais.LNG", "PortuGues.lng", "notes.txt"}) {
    ASSERT_TRUE(writeFile(dir.filePath(name), "[General]\r\n"));
  }
  const QList<LanguageMenuEntry> expected{
      {"English", true}, {"Francais", false}, {"German", false}, {"Portugues", false}};
  EXPECT_EQ(languageMenuEntries(dir.path(), "english"), expected);
  // A folder that does not exist gives an empty menu, not an error.
  EXPECT_TRUE(languageMenuEntries(dir.filePath("missing"), "german").isEmpty());
}

}  // namespace
}  // namespace korvian

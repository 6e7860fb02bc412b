// Damaged language files: loading one neither crashes nor stalls, and every text, caption and
// version it gives stays sane.
#include "main/shell/languages/open_language.h"

#include "common/files/ini_file.h"
#include "common/testing/byte_mutations.h"
#include "common/testing/test_files.h"
#include "main/shell/testing/language_test_files.h"
#include "platform/settings/program_folder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {

using testing::ByteMutator;

constexpr int kVariants = 150;
constexpr int kMenuItems = 25;
// A value is cut at the INI limit; each "µ" in it then becomes a line break of two characters.
constexpr qsizetype kMaxTextLength = 2 * SystemAPI::kIniMaxValueLength;

// A window whose menus have kMenuItems items each and that records what it is given.
class RecordingHost : public LanguageHost {
 public:
  // Goes on in any case: damage can make the version look too old, and the texts still have to be
  // loaded.
  bool askGoOnWithOldLanguageFile(const QString&, const QString&) override { return true; }
  void showMenuKeyWarning(const QString&) override {}
  // The last index, 24, not the number of items. That is beyond the limits of 10 and 20 in the key
  // table, so items whose keys run into the next range are covered too.
  int menuUpperIndex(MenuArray) const override { return kMenuItems - 1; }
  // No value stands for an item the menu does not have, here from index 25 on.
  std::optional<QString> menuCaption(MenuArray, int index) const override {
    return index < kMenuItems ? std::optional<QString>(QStringLiteral("alt")) : std::nullopt;
  }
  // Only the longest caption is kept, since its length is all that the test checks.
  void setMenuCaption(MenuArray, int, const QString& caption) override {
    longestCaption = std::max(longestCaption, caption.size());
  }
  void setMenuVisible(MenuArray, int, bool) override {}
  void setLanguageMenu(const QList<LanguageMenuEntry>& entries) override { languageEntries = entries.size(); }
  void reloadTrafficWindowCaptions() override {}

  qsizetype longestCaption = 0;
  qsizetype languageEntries = 0;
};

// One maximum over the language name, the whole table and the buttons, so a single comparison
// covers everything that was loaded.
qsizetype longestText(const LanguageTexts& texts) {
  qsizetype longest = texts.SprachName.size();
  for (const auto& row : texts.SprachTexte) {
    for (const QString& text : row) longest = std::max(longest, text.size());
  }
  for (const QString& text : texts.ButtonTexte) longest = std::max(longest, text.size());
  return longest;
}

// Each test starts from the shipped language file and damages a copy of it, so most of the
// structure stays intact and the reader gets beyond the first lines.
class LanguageFileRobustnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    real_ = testing::readAll(testing::kTemplateLanguageFolder + QStringLiteral("/Standard.lng"));
    // A failed assertion here keeps the test body from running; without the real file there would
    // be nothing to damage.
    ASSERT_FALSE(real_.isEmpty()) << "no language file in " << testing::kTemplateLanguageFolder.toStdString();
  }

  // Puts the bytes in place as the active language file of a program folder of its own.
  QString install(const QByteArray& bytes) {
    // A new folder for each call keeps whatever an earlier variant left on disk out of the next
    // one.
    const QString programFolder = folder_.filePath(QString::number(++installs_));
    const QString languageFolder = programPath(programFolder, kLanguageFolder);
    // EXPECT instead of ASSERT, because ASSERT can only be used in functions that return nothing.
    EXPECT_TRUE(QDir().mkpath(languageFolder));
    EXPECT_TRUE(testing::writeFile(programPath(languageFolder, kActiveLanguageFile), bytes));
    return programFolder;
  }

  QByteArray real_;
  QTemporaryDir folder_;
  int installs_ = 0;
};

TEST_F(LanguageFileRobustnessTest, DamagedFilesGiveTextsAndCaptionsWithinTheLimit) {
  // The constant seed keeps the damage the same in each run, so the variant number in a failure
  // message can be reproduced.
  ByteMutator random(1703);
  for (int variant = 0; variant < kVariants; ++variant) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    const QByteArray damaged = random.mutate(real_);
    const QString programFolder = install(damaged);
    LanguageTexts texts;
    RecordingHost host;
    ASSERT_TRUE(OpenLanguage(programFolder, QStringLiteral("Korvian"), {2, 7, 12}, texts, host));
    // The second bound is for small files: a "µ" of one byte becomes two characters, so no text
    // can be longer than twice the file.
    EXPECT_LE(longestText(texts), std::min(kMaxTextLength, 2 * damaged.size()));
    // Captions are held to the plain INI limit, without the doubling for line breaks.
    EXPECT_LE(host.longestCaption, SystemAPI::kIniMaxValueLength);
    EXPECT_EQ(host.languageEntries, 0) << "the active file is no menu entry";
    EXPECT_TRUE(std::isfinite(languageFileVersion(
        programPath(programPath(programFolder, kLanguageFolder), kActiveLanguageFile))));
  }
}

// Covers overflow, hexadecimal and octal notation, words, empty values and stray bytes. The result
// must be finite because languageFileIsCurrent compares it: an infinite version would count as
// newer than every program.
TEST_F(LanguageFileRobustnessTest, HostileVersionsReadAsFiniteNumbers) {
  const QByteArray versions[] = {"1e400", "-1e400", "1e308", "&H7FFFFFFFFFFFFFFF", "&O77777777777777777777777",
                                 QByteArray(400, '9'), "nan", "inf", "2.98.1", "", "NULL", "\xFF\xFE", "\"2.98"};
  for (const QByteArray& version : versions) {
    SCOPED_TRACE(version.toStdString());
    QByteArray file = real_;
    // Relies on the shipped file containing exactly this version. When that changes, the text here
    // has to change too, or nothing is replaced and the unchanged file is tested.
    file.replace("Version=2.98", "Version=" + version);
    const QString path = programPath(programPath(install(file), kLanguageFolder), kActiveLanguageFile);
    EXPECT_TRUE(std::isfinite(languageFileVersion(path)));
  }
}

}  // namespace
}  // namespace korvian

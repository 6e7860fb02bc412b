/*
 * Runs the language switch and the loading of the active file together, on real files in a
 * temporary folder and against a fake main window. The fixture copies the template language files,
 * the tests exchange or overwrite the active one, and open() then loads it into the same texts and
 * host each time. State therefore carries over between the open() calls of one test, which is how
 * a switch there and back can be checked.
 */
#include "main/shell/languages/open_language.h"
#include "main/shell/languages/language_switch.h"

#include "common/files/damaged_files.h"
#include "common/testing/test_files.h"
#include "main/shell/testing/language_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace korvian {
namespace {

using testing::kTemplateLanguageFolder;
using testing::readAll;
using testing::writeFile;

// The main window's menus as far as loading a language touches them.
class FakeHost : public LanguageHost {
 public:
  // The indexes have gaps on purpose: MGPS has items 2 and 4 but no 3, so the loader also meets
  // indexes for which menuCaption gives nullopt.
  FakeHost() {
    captions_[{MenuArray::Menu, 2}] = "&GPS";
    captions_[{MenuArray::MGPS, 2}] = "&Verbinden";
    captions_[{MenuArray::MGPS, 4}] = "&Pause";
    captions_[{MenuArray::MEinst, 0}] = "Einstellungs-Assistent...";
    captions_[{MenuArray::MEinst, 18}] = "Sprache";
    captions_[{MenuArray::MBilder, 36}] = "Höhenbild...";
    captions_[{MenuArray::MTMaus, 2}] = "Schriftart...";
  }

  // The answer is no unless a test changes it, so an unexpected question makes open() return false
  // and shows up as a failed test.
  bool askGoOnWithOldLanguageFile(const QString& title, const QString& question) override {
    questions_.append(title + "|" + question);
    return goOnWithOldFile_;
  }
  void showMenuKeyWarning(const QString& warning) override { warnings_.append(warning); }
  int menuUpperIndex(MenuArray array) const override {
    // Stays -1 for a menu without items, so a loop over indexes from 0 up does not run for it.
    int upper = -1;
    for (const auto& [item, caption] : captions_) {
      if (item.first == array) upper = std::max(upper, item.second);
    }
    return upper;
  }
  std::optional<QString> menuCaption(MenuArray array, int index) const override {
    const auto found = captions_.find({array, index});
    if (found == captions_.end()) return std::nullopt;
    return found->second;
  }
  void setMenuCaption(MenuArray array, int index, const QString& caption) override {
    // Adds the item if the map lacks it. The loader sets captions only for items it has found, and
    // for the language item 18, which the constructor provides.
    captions_[{array, index}] = caption;
  }
  void setMenuVisible(MenuArray array, int index, bool visible) override {
    visible_[{array, index}] = visible;
  }
  void setLanguageMenu(const QList<LanguageMenuEntry>& entries) override {
    languageMenu_ = entries;
  }
  void reloadTrafficWindowCaptions() override { ++trafficReloads_; }

  // at() throws for an item the map lacks, so a wrong index fails the test instead of giving an
  // empty caption.
  QString caption(MenuArray array, int index) const { return captions_.at({array, index}); }

  std::map<std::pair<MenuArray, int>, QString> captions_;
  std::map<std::pair<MenuArray, int>, bool> visible_;
  QList<LanguageMenuEntry> languageMenu_;
  QStringList questions_;
  QStringList warnings_;
  bool goOnWithOldFile_ = false;
  int trafficReloads_ = 0;
};

// Gives each test a fresh folder with the three template files, so a test may replace or spoil
// them without touching the templates.
class OpenLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(languageFolder_));
    for (const char* name : {"Standard.lng", "german.lng", "english.lng"}) {
      ASSERT_TRUE(QFile::copy(kTemplateLanguageFolder + "/" + name, languageFolder_ + "/" + name))
          << name;
    }
  }

  bool open() { return OpenLanguage(dir_.path(), "Korvian", kProgramVersion, texts_, host_); }
  QString languageFile(const QString& name) const { return languageFolder_ + "/" + name; }

  QTemporaryDir dir_;
  // Initialised from dir_, which therefore has to be declared above it. The path must match the
  // one OpenLanguage builds from the program folder, or the copied files are not found.
  QString languageFolder_ = dir_.filePath("Data/Language");
  LanguageTexts texts_;
  FakeHost host_;
};

TEST_F(OpenLanguageTest, SwitchToEnglishAndBack) {
  ASSERT_TRUE(open());
  EXPECT_EQ(texts_.SprachName, "german");
  EXPECT_EQ(host_.caption(MenuArray::MGPS, 2), "&Verbinden");
  // Item 2 of MGPS has key 22 in the file, so its caption also lands in row 22 of the table.
  EXPECT_EQ(texts_.text(22, kMenuCaptionColumn), "&Verbinden");
  EXPECT_EQ(texts_.text(23, kMenuCaptionColumn), "&Trennen") << "no item of its own, yet the connect item shows it";
  EXPECT_EQ(host_.caption(MenuArray::MEinst, 18), "Sprache");
  EXPECT_TRUE(host_.visible_.at({MenuArray::MEinst, 0}));
  // Standard.lng is not an entry of its own; the mark is on the entry whose language is loaded.
  EXPECT_EQ(host_.languageMenu_, (QList<LanguageMenuEntry>{{"English", false}, {"German", true}}));

  const QByteArray german = readAll(languageFile("Standard.lng"));
  // The caption gives "English.lng", while the file in the folder is english.lng.
  ASSERT_EQ(switchLanguageFile(languageFolder_, "English"), std::nullopt);
  EXPECT_EQ(readAll(languageFile("Standard.lng")), readAll(languageFile("english.lng")));
  EXPECT_EQ(readAll(languageFile("OldStandard.lng")), german);
  ASSERT_TRUE(open());
  EXPECT_EQ(texts_.SprachName, "english");
  EXPECT_EQ(host_.caption(MenuArray::MGPS, 2), "&Connect");
  EXPECT_EQ(texts_.text(23, kMenuCaptionColumn), "&Disconnect");
  EXPECT_EQ(host_.caption(MenuArray::Menu, 2), "&GPS");
  EXPECT_EQ(host_.caption(MenuArray::MBilder, 36), "Altitude picture...");
  EXPECT_EQ(host_.caption(MenuArray::MEinst, 18), "Language");
  EXPECT_FALSE(host_.visible_.at({MenuArray::MEinst, 0}));
  EXPECT_FALSE(host_.visible_.at({MenuArray::MEinst, 1}));
  EXPECT_EQ(texts_.text(9, kTextColumn), "km/h");
  EXPECT_EQ(texts_.ButtonTexte[4], "Close");
  // OldStandard.lng exists by now and is not listed either; only the mark has moved.
  EXPECT_EQ(host_.languageMenu_, (QList<LanguageMenuEntry>{{"English", true}, {"German", false}}));

  ASSERT_EQ(switchLanguageFile(languageFolder_, "German"), std::nullopt);
  // Holds only because the templates Standard.lng and german.lng have the same bytes: the switch
  // copied german.lng here, not the backup.
  EXPECT_EQ(readAll(languageFile("Standard.lng")), german);
  ASSERT_TRUE(open());
  EXPECT_EQ(texts_.SprachName, "german");
  EXPECT_EQ(host_.caption(MenuArray::MGPS, 2), "&Verbinden");
  EXPECT_EQ(host_.caption(MenuArray::MEinst, 18), "Sprache");
  EXPECT_TRUE(host_.visible_.at({MenuArray::MEinst, 1}));
  // One reload for each of the three open() calls on this host.
  EXPECT_EQ(host_.trafficReloads_, 3);
  EXPECT_TRUE(host_.questions_.isEmpty());
  EXPECT_TRUE(host_.warnings_.isEmpty());
}

TEST_F(OpenLanguageTest, AnOldLanguageFileAsksWhetherToGoOn) {
  ASSERT_TRUE(writeFile(languageFile("Standard.lng"),
                        "[General]\r\nVersion=2.5\r\nLanguage=english\r\n[Text]\r\n9=km/h\r\n"));
  EXPECT_FALSE(open());
  ASSERT_EQ(host_.questions_.size(), 1);
  EXPECT_EQ(host_.questions_[0],
            "Language old|Your language-file is very old. Please re-install Korvian.\r\n"
            "Will you resume?");
  // This is the initial value of LanguageTexts, not the file's, which says english: after a no,
  // nothing was loaded.
  EXPECT_EQ(texts_.SprachName, "german");
  EXPECT_EQ(texts_.text(9, kTextColumn), "");

  host_.goOnWithOldFile_ = true;
  EXPECT_TRUE(open());
  EXPECT_EQ(texts_.SprachName, "english");
  EXPECT_EQ(texts_.text(9, kTextColumn), "km/h");
}

TEST_F(OpenLanguageTest, AGarbageLanguageFileIsReportedDamagedNotOld) {
  // Drops reports left by earlier tests, so that the count of 1 below is for this file alone.
  takeDamagedFiles();
  QByteArray garbage;
  // Fixed rather than random, so each run gets the same bytes: 13, then 252, and so on. As 7919 is
  // odd, each block of 256 steps yields every byte value once, and 4096 bytes hold 16 such blocks.
  for (int i = 0; i < 4096; ++i) garbage.append(static_cast<char>((i * 7919 + 13) % 256));
  ASSERT_TRUE(writeFile(languageFile("Standard.lng"), garbage));
  EXPECT_TRUE(open());
  EXPECT_TRUE(host_.questions_.isEmpty()) << host_.questions_.join('\n').toStdString();
  const QList<DamagedFile> damaged = takeDamagedFiles();
  ASSERT_EQ(damaged.size(), 1);
  EXPECT_EQ(QFileInfo(damaged[0].path).fileName(), "Standard.lng");
}

TEST_F(OpenLanguageTest, MenuCaptionsKeepTheirDesignTextAndTheirMicroSigns) {
  // Version=3 has to pass as current: the host would answer the question with no, and open() would
  // return false.
  ASSERT_TRUE(writeFile(languageFile("Standard.lng"),
                        QString::fromUtf8("[General]\r\nVersion=3\r\n"
                                          "[Menu_Caption]\r\n2=GPSµEmpfang\r\n"
                                          "[Text]\r\n2=GPSµEmpfang\r\n")
                            .toUtf8()));
  host_.captions_[{MenuArray::Menu, 22}] = "extra";  // beyond the range 0-20
  ASSERT_TRUE(open());
  EXPECT_EQ(host_.caption(MenuArray::Menu, 2), QString::fromUtf8("GPSµEmpfang"));
  // In [Text] the micro sign becomes a line break, while the menu caption from the same characters
  // keeps it.
  EXPECT_EQ(texts_.text(2, kTextColumn), "GPS\r\nEmpfang");
  EXPECT_EQ(host_.caption(MenuArray::MGPS, 2), "&Verbinden");  // no key: design caption
  // Indexes 21 and 22 lie beyond the bar's range: one warning each, item 22 is still handled.
  EXPECT_EQ(host_.warnings_,
            (QStringList{"Zuviele Sprachbezeichner 0-20!!", "Zuviele Sprachbezeichner 0-20!!"}));
  EXPECT_EQ(host_.caption(MenuArray::Menu, 22), "extra");
  // english.lng still lies beside the handwritten Standard.lng, so it is offered, but without the
  // mark.
  EXPECT_TRUE(host_.languageMenu_.contains(LanguageMenuEntry{"English", false}));
}

TEST_F(OpenLanguageTest, SwitchingToAMissingLanguageChangesNothing) {
  const QByteArray german = readAll(languageFile("Standard.lng"));
  const std::optional<VbError> missing = switchLanguageFile(languageFolder_, "Klingon");
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->number(), 53);
  EXPECT_EQ(languageSwitchErrorText(*missing, "Korvian"), "Language setting\r\nFile not found(53)");
  EXPECT_EQ(readAll(languageFile("Standard.lng")), german);
  // The check for the source comes before the backup, so not even a copy of the old file is made.
  EXPECT_FALSE(QFile::exists(languageFile("OldStandard.lng")));
}

TEST_F(OpenLanguageTest, AFailedBackupKeepsTheActiveLanguageFile) {
  // A folder in the way of the backup copy makes the switch fail before anything is replaced.
  ASSERT_TRUE(QDir().mkpath(languageFile("OldStandard.lng") + "/blocked"));
  const QByteArray german = readAll(languageFile("Standard.lng"));
  const std::optional<VbError> failed = switchLanguageFile(languageFolder_, "english");
  ASSERT_TRUE(failed.has_value());
  // Only a full disk gives 61, so this failure is 75, which has a message of its own without the
  // number.
  EXPECT_EQ(failed->number(), 75);
  EXPECT_EQ(languageSwitchErrorText(*failed, "Korvian"), "Please open Korvian as Admin!");
  EXPECT_EQ(readAll(languageFile("Standard.lng")), german);
}

}  // namespace
}  // namespace korvian

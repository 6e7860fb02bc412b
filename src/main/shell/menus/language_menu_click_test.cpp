/*
 * Drives the language menu of a real GPSWindow and compares the menu captions before and after a
 * switch. The fixture copies the language files into a temporary program folder and loads German.
 * A test then sets captions by hand, calls switchTo, which finds the item by its caption and runs
 * MSprache_Click on it, and reads the captions back. The rows of the first test share one window,
 * so each row ends by returning to German, where the next one starts.
 */
#include "main/shell/menus/language_menu_click.h"

#include "common/testing/widget_application.h"
#include "main/shell/languages/open_language.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/testing/language_test_files.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/program_folder.h"
#include "platform/settings/registry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace korvian {
namespace {

// The main window with the shipped German and English files, German loaded.
class LanguageMenuClickTest : public ::testing::Test {
 protected:
  // The steps build on each other: the folder exists before the copies go in, and the files and
  // the program path are in place before OpenLanguage reads them. A failed ASSERT leaves SetUp at
  // once, and GoogleTest then skips the test body.
  void SetUp() override {
    ASSERT_TRUE(program_.isValid());
    const QString folder = programPath(program_.path(), kLanguageFolder);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"german.lng", "english.lng"}) {
      ASSERT_TRUE(QFile::copy(testing::kTemplateLanguageFolder + u'/' + QLatin1String(name),
                              folder + u'/' + QLatin1String(name)));
    }
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/german.lng"), folder + u'/' + kActiveLanguageFile));
    window_.values().setProgrammPfad(program_.path());
    ASSERT_TRUE(OpenLanguage(program_.path(), QStringLiteral("Korvian"), kProgramVersion, window_.values().texts, window_));
    ASSERT_EQ(window_.values().texts.SprachName, "german");
  }

  // Finds the item by caption, so the order of the menu does not matter; of two equal captions the
  // last would win. An ASSERT that fails here ends only this helper, and the calling test runs on.
  void switchTo(const char* caption, const char* language) {
    int found = -1;
    for (const int index : window_.menus().languageItems().indexes()) {
      if (window_.menus().languageItems().at(index)->text() == QLatin1String(caption)) found = index;
    }
    ASSERT_GE(found, 0) << caption;
    // Called directly and not through the menu's queued handler, so the switch is finished when
    // the next line reads SprachName.
    ASSERT_TRUE(MSprache_Click(window_, found));
    ASSERT_EQ(window_.values().texts.SprachName, language);
  }

  QString caption(MenuArray array, int index) const { return window_.menus().caption(array, index); }

  // Members are built in this order: the QApplication must exist before the window, the store
  // folder must be redirected before the window can touch the registry, and the prompts must
  // outlive the window that holds a pointer to them.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir program_;
  QTemporaryDir store_;
  Registry::ScopedStoreFolder storeFolder_{store_.path()};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
};

// Each state the menus show, in German, in English after a switch and in German after the
// switch back: the connect and pause items, the recording menu's start item and its own caption.
TEST_F(LanguageMenuClickTest, CaptionsThatTellAStateKeepItInTheNewLanguage) {
  struct Item {
    MenuArray array;
    int index;
  };
  // Caption i of a row below belongs to items[i], so the two orders must stay in step.
  const Item items[] = {{MenuArray::MGPS, 2}, {MenuArray::MGPS, 4}, {MenuArray::MLog, 2}, {MenuArray::Menu, 8}};
  struct Row {
    const char* state;
    const char* german[4];
    const char* english[4];
  };
  const Row rows[] = {
      {"idle", {"&Verbinden", "&Pause", "Start", "&Aufzeichnung"}, {"&Connect", "&Pause", "Start", "&Recording"}},
      {"connected and paused",
       {"&Trennen", "&Fortsetzen", "Start", "&Aufzeichnung"},
       {"&Disconnect", "&Resume", "Start", "&Recording"}},
      {"recording", {"&Trennen", "&Pause", "Stop", "&Aufzeichnung..."}, {"&Disconnect", "&Pause", "Stop", "&Recording..."}},
      {"log file chosen",
       {"&Verbinden", "&Pause", "Start Aufzeichnung", "&Aufzeichnung"},
       {"&Connect", "&Pause", "Start Recording", "&Recording"}},
      {"playback chosen",
       {"&Verbinden", "&Pause", "Start Wiedergabe", "&Wiedergabe"},
       {"&Connect", "&Pause", "Start Playback", "&Playback"}},
      {"playback running",
       {"&Trennen", "&Pause", "Stop", "&Wiedergabe..."},
       {"&Disconnect", "&Pause", "Stop", "&Playback..."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    // Only the captions carry the state here; GPSAktiv is not touched. In the row "recording" the
    // item reads "&Trennen", and English must turn that into "&Disconnect", not into the idle
    // "&Connect".
    for (int i = 0; i < 4; ++i) window_.setMenuCaption(items[i].array, items[i].index, QString::fromUtf8(row.german[i]));
    switchTo("English", "english");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(caption(items[i].array, items[i].index).toStdString(), row.english[i]) << i;
    switchTo("German", "german");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(caption(items[i].array, items[i].index).toStdString(), row.german[i]) << i;
  }
}

// A language file without the connect item's captions: the item keeps the caption of its state,
// and the text of its own key does not take the state's caption.
TEST_F(LanguageMenuClickTest, AFileWithoutTheStateCaptionsKeepsTheStateShown) {
  const QString english = programPath(program_.path(), kLanguageFolder) + QStringLiteral("/english.lng");
  QFile file(english);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  file.close();
  // Makes sure both lines stand in the file with exactly these line ends. Otherwise the replace
  // would change nothing and the complete file would be loaded.
  ASSERT_TRUE(text.contains("\n22=&Connect\r\n23=&Disconnect\r\n"));
  // One line feed is put back because the searched text also took the one that ends the line
  // before.
  text.replace("\n22=&Connect\r\n23=&Disconnect\r\n", "\n");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();

  window_.setMenuCaption(MenuArray::MGPS, 2, QStringLiteral("&Trennen"));
  switchTo("English", "english");
  EXPECT_EQ(caption(MenuArray::MGPS, 2).toStdString(), "&Trennen");
  // Row 22 is the idle caption. The English file no longer brings it, so the German "&Verbinden"
  // must remain there; "&Trennen" would mean that the shown state had leaked into the text table.
  EXPECT_EQ(window_.values().texts.text(22, kMenuCaptionColumn).toStdString(), "&Verbinden");
}

}  // namespace
}  // namespace korvian

// The running program driven as a user: one row per effect the user can reach, each in a program
// of its own (started offscreen on a private bus, its folder seeded from data/).

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/program_rows.h"

#include "platform/testing/fake_mpris_player.h"
#include "platform/testing/fake_speech_voice.h"

namespace korvian {
namespace {

using testing::waitUntil;

class ProgramRowsTest : public testing::ProgramFixture,
                        public ::testing::WithParamInterface<testing::ProgramRow<ProgramRowsTest>> {
 protected:
  void beforeStart() override { portsLeadNowhere(); }
};

// ---- The rows ----

// Choosing English in the language menu loads it: the menus speak English, the tick moves.
void languageMenuSwitches(ProgramRowsTest& t) {
  const MainMenus& menus = t.window().menus();
  int english = -1;
  int german = -1;
  for (const int index : menus.languageItems().indexes()) {
    const QString caption = menus.languageItems().at(index)->text();
    if (caption == u"English") english = index;
    if (caption == u"German") german = index;
  }
  ASSERT_GE(english, 0);
  ASSERT_GE(german, 0);
  ASSERT_TRUE(menus.languageItems().at(german)->isChecked());
  menus.languageItems().at(english)->trigger();
  ASSERT_TRUE(waitUntil([&] { return menus.caption(MenuArray::MEinst, 3) == u"System check..."; }))
      << menus.caption(MenuArray::MEinst, 3).toStdString();
  EXPECT_EQ(menus.caption(MenuArray::MEinst, 18), u"Language");
  EXPECT_EQ(t.values().texts.SprachName, u"english");
  // The menu was built anew: the items are found again by their captions.
  for (const int index : menus.languageItems().indexes()) {
    const QAction* item = menus.languageItems().at(index);
    EXPECT_EQ(item->isChecked(), item->text() == u"English") << item->text().toStdString();
  }
}

// A media player on the bus: the program pauses it while a value the user asks for is spoken
// (Ctrl+1, the time) and lets it play on afterwards.
void mediaPlayerFollowsTheNotices(ProgramRowsTest& t) {
  testing::FakeMprisPlayer player(t.bus().connect(QStringLiteral("player")), QStringLiteral("fake"));
  ASSERT_TRUE(player.publish());
  NoticeChannel& notices = t.program().notices();
  auto voice = std::make_unique<testing::FakeSpeechVoice>();
  testing::FakeSpeechVoice& speaking = *voice;
  notices.setSpeechVoice(std::move(voice));
  t.press(Qt::Key_1, Qt::ControlModifier);
  ASSERT_TRUE(waitUntil([&] { return player.calls.contains(u"Pause"); })) << player.calls.join(u' ').toStdString();
  ASSERT_TRUE(waitUntil([&] { return speaking.spoken.join(u'|').contains(QLatin1String("Es ist ")); }))
      << speaking.spoken.join(u'|').toStdString();
  speaking.finish();
  EXPECT_TRUE(waitUntil([&] { return player.calls.endsWith(QStringLiteral("Play")); })) << player.calls.join(u' ').toStdString();
}

// Menu items open what they name.
void menuItemsOpenTheirWindows(ProgramRowsTest& t) {
  struct Item {
    MenuArray array;
    int index;
    const char* title;  // the start of the opened window's title
  };
  for (const Item item : {Item{MenuArray::MExtra, 5, "Statisti"}, Item{MenuArray::MEinst, 4, "Virtu"},
                          Item{MenuArray::Minfo, 6, "Info"}}) {
    const QString title = t.windowOpenedBy([&] { t.choose(item.array, item.index); });
    EXPECT_TRUE(title.startsWith(QLatin1String(item.title))) << item.title << ": " << title.toStdString();
  }
}

const testing::ProgramRow<ProgramRowsTest> kProgramRows[] = {
    {"LanguageMenuSwitches", languageMenuSwitches},
    {"MediaPlayerFollowsTheNotices", mediaPlayerFollowsTheNotices},
    {"MenuItemsOpenTheirWindows", menuItemsOpenTheirWindows},
};

TEST_P(ProgramRowsTest, Row) { GetParam().drive(*this); }

INSTANTIATE_TEST_SUITE_P(Program, ProgramRowsTest, ::testing::ValuesIn(kProgramRows), testing::RowName());

}  // namespace
}  // namespace korvian

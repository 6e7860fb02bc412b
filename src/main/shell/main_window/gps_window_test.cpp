/*
 * Checks the main window without showing it: controls, geometry, timers, menus, language load,
 * caption, notices and program values. Each test gets a fresh window from the fixture, with
 * prompts that record instead of opening boxes. Many expected numbers restate the design of the
 * window, so a change to a control, timer or menu entry may have to be made here as well. The
 * language test works on copies of the language files in a temporary folder.
 */
#include "main/shell/main_window/gps_window.h"

#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/testing/language_test_files.h"
#include "main/shell/testing/recording_prompts.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class GpsWindowTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse: widgets need the application first,
  // and the window keeps a pointer to prompts_.
  QApplication& application_ = testing::widgetApplication();
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
};

TEST_F(GpsWindowTest, HasTheInstrumentLabelsBoxesAndHiddenBoxes) {
  int labels = 0;
  int boxes = 0;
  for (const WindowControl* control : window_.controls()) {
    if (control->isLabel()) ++labels;
    // Boxes tagged "X" are left out of the count; TrayBild is one of them.
    if (control->kind() == WindowControl::Kind::PictureBox && control->Tag() != "X") ++boxes;
  }
  EXPECT_EQ(labels, 18);
  EXPECT_EQ(boxes, 5);
  for (const char* name : {"Anzeige_Tacho", "Anzeige_Kompass", "Anzeige_Sats", "Anzeige_Hoehe",
                           "Anzeige_Empfang", "GPS_Daten", "RDS_Info", "Nav_Destination"}) {
    ASSERT_NE(window_.control(name), nullptr) << name;
  }
  // ASSERT ends the test here, before a missing control could be dereferenced below.
  ASSERT_NE(window_.control("TrayBild"), nullptr);
  EXPECT_EQ(window_.control("TrayBild")->Tag(), "X");
  for (const char* name : {"TrayBild", "VFak", "VAnf", "LLen", "LAbs"}) {
    EXPECT_FALSE(window_.control(name)->Visible()) << name;
  }
  EXPECT_EQ(window_.control("nothing"), nullptr);
}

TEST_F(GpsWindowTest, InnerAreaIsTheDesignSizeBelowTheMenuBar) {
  EXPECT_EQ(window_.ScaleWidth(), 12000);
  EXPECT_EQ(window_.ScaleHeight(), 9000);
  // The outer height includes the menu bar, whose height depends on the style, so only the
  // relation is checked.
  EXPECT_GT(window_.WinHeight(), window_.ScaleHeight());
  for (const WindowControl* control : window_.controls()) {
    if (!control->Visible()) continue;
    EXPECT_LE(control->Left() + control->Width(), window_.ScaleWidth()) << control->objectName().toStdString();
    EXPECT_LE(control->Top() + control->Height(), window_.ScaleHeight()) << control->objectName().toStdString();
  }
}

TEST_F(GpsWindowTest, ControlKeepsItsPropertiesAsSet) {
  WindowControl& label = *window_.control("GPS_Status");
  // A label with AutoSize on takes its size from its content, so it is switched off before a fixed
  // size is tested.
  label.setAutoSize(false);
  label.Move(1007, 22, 2999, 301);
  EXPECT_EQ(label.Left(), 1007);
  EXPECT_EQ(label.Width(), 2999);
  // At 15 twips to the pixel, 1007, 22, 2999 and 301 give 67.13, 1.47, 199.93 and 20.07, rounded
  // to 67, 1, 200 and 20. The getters above still return the exact twips; going back from 67
  // pixels would give 1005.
  EXPECT_EQ(label.geometry(), QRect(67, 1, 200, 20));

  label.setFontName("Arial");
  label.setFontSize(13.5);
  EXPECT_EQ(label.FontName(), "Arial");
  EXPECT_DOUBLE_EQ(label.FontSize(), 13.5);

  label.setForeColor(0x0080FF);  // orange: red in the low byte
  // The middle byte, 0x80, is green 128 and the third byte is blue 0.
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 128, 0));
  EXPECT_EQ(windowsColourOf(QColor(255, 128, 0)), 0x0080FF);

  label.setBackStyle(WindowControl::kOpaque);
  EXPECT_TRUE(label.autoFillBackground());
  label.setBackStyle(WindowControl::kTransparent);
  EXPECT_FALSE(label.autoFillBackground());

  WindowControl& box = *window_.control("Anzeige_Kompass");
  // A picture box stays opaque whatever is set, but it does accept AutoSize; switching that off
  // again must leave its width alone.
  box.setBackStyle(WindowControl::kTransparent);
  box.setAutoSize(true);
  EXPECT_EQ(box.BackStyle(), WindowControl::kOpaque);
  EXPECT_TRUE(box.AutoSize());  // a picture box then keeps its picture's size in the layout
  const int width = box.Width();
  box.setAutoSize(false);
  EXPECT_EQ(box.Width(), width);
}

TEST_F(GpsWindowTest, AutoSizedLabelFollowsItsFont) {
  WindowControl& label = *window_.control("Uhrzeit");
  ASSERT_TRUE(label.AutoSize());
  label.setText("12:34:56");
  label.setFontSize(10);
  // Only the growth is checked, since exact widths depend on the fonts of the machine.
  const int small = label.Width();
  label.setFontSize(20);
  EXPECT_GT(label.Width(), small);
}

TEST_F(GpsWindowTest, TimersHaveTheirIntervalsAndOnlyThePortTimerRuns) {
  const std::pair<MainTimer, int> intervals[] = {
      {MainTimer::CommTimer, 105},  {MainTimer::AblaufTimer, 150}, {MainTimer::SplitterTimer, 1000},
      {MainTimer::WorkTimer, 800},  {MainTimer::PlayerTimer, 155}, {MainTimer::Maustimer, 4950}};
  for (const auto& [timer, interval] : intervals) {
    EXPECT_EQ(window_.timer(timer).interval(), interval);
    // Demands true for CommTimer and false for the other five.
    EXPECT_EQ(window_.timer(timer).isActive(), timer == MainTimer::CommTimer);
  }
}

TEST_F(GpsWindowTest, MenuArraysKeepTheirGaps) {
  const ControlArray<QAction>& log = window_.menus().items(MenuArray::MLog);
  EXPECT_EQ(log.upperBound(), 18);
  // The walk covers the 19 indexes 0 to 18 and finds 13 items; 0, 4, 6, 9, 12 and 17 are gaps.
  QList<int> present;
  for (int i = 0; i <= log.upperBound(); ++i) {
    if (SystemAPI::ControlExistiert(log, i)) present.append(i);
  }
  EXPECT_EQ(present, (QList<int>{1, 2, 3, 5, 7, 8, 10, 11, 13, 14, 15, 16, 18}));
  EXPECT_TRUE(window_.menus().item(MenuArray::MLog, 5)->isSeparator());
  EXPECT_TRUE(window_.menus().item(MenuArray::MLog, 5)->text().isEmpty()) << "no \"-\" beside the line";
  EXPECT_EQ(window_.menuCaption(MenuArray::MLog, 5), "-");
  EXPECT_FALSE(window_.menus().item(MenuArray::MLog, 2)->isEnabled());
  EXPECT_FALSE(window_.menus().item(MenuArray::MLog, 1)->isVisible());
  EXPECT_EQ(window_.menus().item(MenuArray::MBilder, 36)->text(), "Höhenbild...");
  // A gap gives no value at all, unlike the "-" of the separator above.
  EXPECT_EQ(window_.menuCaption(MenuArray::MEinst, 6), std::nullopt);
  EXPECT_EQ(window_.menuUpperIndex(MenuArray::MTMaus), 9);
}

TEST_F(GpsWindowTest, CheckItemsToggleUntilAHandlerTakesOver) {
  MainMenus& menus = window_.menus();
  EXPECT_TRUE(menus.ticked(MenuArray::MOber, 25));
  EXPECT_FALSE(menus.ticked(MenuArray::MEinst, 8));

  // trigger and click have the same effect: the first ticks the item, the second unticks it.
  menus.item(MenuArray::MEinst, 8)->trigger();  // as the user's click
  EXPECT_TRUE(menus.ticked(MenuArray::MEinst, 8));
  menus.click(MenuArray::MEinst, 8);
  EXPECT_FALSE(menus.ticked(MenuArray::MEinst, 8));
  menus.click(MenuArray::MEinst, 6);  // a gap: nothing
  menus.click(MenuArray::MEinst, 20);  // no check item: no tick
  EXPECT_FALSE(menus.ticked(MenuArray::MEinst, 20));

  QList<int> clicked;
  // With a handler set, the built-in toggle stops: both kinds of click only pass on their index, 9
  // and then 12.
  menus.setClickHandler(MenuArray::MEinst, [&clicked](int index) { clicked.append(index); });
  menus.item(MenuArray::MEinst, 9)->trigger();
  menus.click(MenuArray::MEinst, 12);
  EXPECT_EQ(clicked, (QList<int>{9, 12}));
  EXPECT_FALSE(menus.ticked(MenuArray::MEinst, 9)) << "the handler decides about the tick";
}

TEST_F(GpsWindowTest, LanguageLoadPutsCaptionsOnTheRightItemsAndBack) {
  QTemporaryDir folder;
  const QString languages = folder.filePath("Data/Language");
  ASSERT_TRUE(QDir().mkpath(languages));
  for (const char* name : {"german.lng", "english.lng"}) {
    ASSERT_TRUE(QFile::copy(testing::kTemplateLanguageFolder + "/" + name, languages + "/" + name));
  }
  const auto load = [&](const char* language) {
    // QFile::copy does not overwrite, so the Standard.lng of the previous load has to go first. On
    // the first load there is none, and the result of remove is ignored.
    QFile::remove(languages + "/Standard.lng");
    EXPECT_TRUE(QFile::copy(languages + "/" + language, languages + "/Standard.lng"));
    // The window is passed in two roles: its values take the texts, and as LanguageHost it puts
    // the captions on the menus.
    EXPECT_TRUE(OpenLanguage(folder.path(), "Korvian", kProgramVersion, window_.values().texts,
                             window_));
  };
  const MainMenus& menus = window_.menus();
  load("english.lng");
  EXPECT_EQ(menus.item(MenuArray::Menu, 16)->text(), "E&xit");
  EXPECT_EQ(menus.item(MenuArray::MGPS, 2)->text(), "&Connect");
  EXPECT_EQ(menus.item(MenuArray::MLog, 3)->text(), "Automatic");
  EXPECT_EQ(menus.item(MenuArray::MOber, 25)->text(), "Design locked");
  EXPECT_EQ(menus.item(MenuArray::MEinst, 18)->text(), "Language");
  EXPECT_EQ(menus.item(MenuArray::MTMaus, 2)->text(), "Font...");
  // This item is hidden under English and has to come back with German below.
  EXPECT_FALSE(menus.item(MenuArray::MEinst, 0)->isVisible());
  EXPECT_TRUE(menus.item(MenuArray::MLog, 5)->isSeparator());
  EXPECT_TRUE(menus.item(MenuArray::MLog, 5)->text().isEmpty());
  EXPECT_EQ(window_.menuCaption(MenuArray::MLog, 4), std::nullopt);
  EXPECT_TRUE(menus.languageItems().at(0) != nullptr);
  // Two entries, while the folder holds three .lng files by now, Standard.lng among them.
  EXPECT_EQ(menus.languageItems().indexes().size(), 2);
  EXPECT_TRUE(prompts_.boxes.isEmpty());

  // German comes second, so its captions can only appear by replacing the English ones.
  load("german.lng");
  EXPECT_EQ(menus.item(MenuArray::Menu, 16)->text(), "E&nde");
  EXPECT_EQ(menus.item(MenuArray::MGPS, 2)->text(), "&Verbinden");
  EXPECT_EQ(menus.item(MenuArray::MEinst, 18)->text(), "Sprache");
  EXPECT_TRUE(menus.item(MenuArray::MEinst, 0)->isVisible());
}

TEST_F(GpsWindowTest, CaptionStaysWhileEmbedded) {
  window_.SetzeCaption("Korvian - Log");
  EXPECT_EQ(window_.windowTitle(), "Korvian - Log");
  window_.values().EmbeddedModus = true;
  window_.SetzeCaption("other");
  EXPECT_EQ(window_.windowTitle(), "Korvian - Log");
}

TEST_F(GpsWindowTest, NoticesReachThePluggedInComponent) {
  struct Sink : NoticeSink {
    void Hinweis(const QString& text, int category, bool, int) override {
      seen.append(QString::number(category) + ":" + text);
    }
    QStringList seen;
  } sink;
  // Without a sink the notice is dropped and not queued, so it must not turn up in the list once a
  // sink is set.
  window_.Hinweis("dropped", 2, true, 120);
  window_.setNoticeSink(&sink);
  window_.Hinweis("shown", 2, true, 120);
  EXPECT_EQ(sink.seen, QStringList{"2:shown"});
}

TEST_F(GpsWindowTest, ProgramValuesStartAsTheStartUpExpects) {
  const ProgramValues& values = window_.values();
  EXPECT_EQ(values.DialogParameter.toInt(), 0);
  EXPECT_EQ(values.NaviTyp, 0);
  EXPECT_EQ(values.GammaTabelle[1][255], 256 * 255);
  EXPECT_EQ(values.GammaTabelle[2][0], 0);
  EXPECT_EQ(values.ports.TMCPort.Einstellung, "38400,n,8,1");
  EXPECT_EQ(values.comms, nullptr);
  // values refers to the same object, so comms changing from null to set shows that giving the
  // program folder creates it. The path of port 17 is then built below that folder.
  window_.values().setProgrammPfad("/tmp/korvian-folder");
  ASSERT_NE(values.comms, nullptr);
  EXPECT_EQ(values.portTable->virtuellerPortPfad(17), "/tmp/korvian-folder/Data/VirtualPort/COM17");
}

}  // namespace
}  // namespace korvian

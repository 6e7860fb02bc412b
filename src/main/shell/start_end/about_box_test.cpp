/*
 * Checks the about box against a window whose language texts the fixture fills with known strings.
 * Each box test shows the box first, since showing is what loads its texts, and then reads its
 * labels or clicks its buttons. The last test renders the picture alone.
 */
#include "main/shell/start_end/about_box.h"

#include "main/shell/testing/settings_dialog_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace korvian {
namespace {

class AboutBoxTest : public testing::SettingsDialogFixture {
 protected:
  AboutBoxTest() {
    LanguageTexts& texts = window_.values().texts;
    // "#P" is replaced by the program name: "About #P" is expected back as "About Korvian".
    texts.SprachTexte[100][kTextColumn] = "About #P";
    texts.SprachTexte[101][kTextColumn] = "Program information";
    texts.SprachTexte[102][kTextColumn] = "#P comes without warranty.";
    texts.ButtonTexte[4] = "Close";
    window_.menus().item(MenuArray::Minfo, 6)->setText("Info!");
  }

  testing::PlainTemplates templates_{window_.values().texts};
};

TEST_F(AboutBoxTest, ShowsTheVersionAndTheLanguageTexts) {
  AboutBox box(window_, templates_, {});
  box.show();
  EXPECT_EQ(box.windowTitle(), "About Korvian");
  EXPECT_EQ(box.Frame1().title(), "Program information");
  EXPECT_EQ(box.lblDisclaimer().text(), "Korvian comes without warranty.");
  EXPECT_EQ(box.lblTitle().text(), "Korvian " + storedVersionText(kProgramVersion));
  EXPECT_EQ(box.Command1().text(), "Close");
  EXPECT_EQ(box.Command2().text(), "Info!");
  box.Command1().click();
  EXPECT_TRUE(box.isHidden());
}

// Sized after its texts: no empty strip below the buttons, no label cut.
TEST_F(AboutBoxTest, TheBoxFitsItsTexts) {
  window_.values().texts.SprachTexte[102][kTextColumn] =
      QString("#P comes without warranty. ").repeated(12);
  AboutBox box(window_, templates_, {});
  box.setSystemInformation(QString("Linux 6.1, x86_64, 4 processors, 7.8 GB memory; ").repeated(4));
  box.show();
  EXPECT_LE(box.height(), box.sizeHint().height() + 2);
  for (const QLabel* label : box.findChildren<QLabel*>()) {
    // The height of a wrapped label follows from its width, so heightForWidth tells whether lines
    // are cut; empty labels and those without wrapping are skipped.
    if (label->wordWrap() && !label->text().isEmpty()) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().left(30).toStdString();
    }
  }
}

TEST_F(AboutBoxTest, InfoShowsTheIntroPagesWithTheHousekeepingTimerStopped) {
  QTimer& housekeeping = window_.timer(MainTimer::SplitterTimer);
  housekeeping.start(1000);
  // A value other than 0, so the check in the callback shows that showInfo cleared it.
  window_.values().DialogParameter = 20;
  int shown = 0;
  AboutBox box(window_, templates_, [&] {
    ++shown;
    // Checked inside the callback, as the timer runs again once the click returns.
    EXPECT_FALSE(housekeeping.isActive());
    EXPECT_EQ(window_.values().DialogParameter.toInt(), 0);
  });
  box.show();
  box.Command2().click();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(housekeeping.isActive());
  housekeeping.stop();
}

TEST(ProgramPictureTest, IsDrawnAtTheAskedSize) {
  // A QPixmap needs a GUI application to exist, and this test has no fixture to make one.
  testing::widgetApplication();
  const QImage picture = programPicture(64).toImage();
  EXPECT_EQ(picture.size(), QSize(64, 64));
  // The corner lies outside the disc, while (32, 32) is the centre of the hub.
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
  EXPECT_GT(qAlpha(picture.pixel(32, 32)), 0);
}

}  // namespace
}  // namespace korvian

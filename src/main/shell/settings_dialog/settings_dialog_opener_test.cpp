/*
 * Opens the dialog through the opener with fake parts, closes it by its buttons and checks what
 * remains. The tests cover the single instance, the remembered tab and the return of the touch
 * menu. Deletion is deferred, so settle() must run before a closed dialog is expected to be gone.
 */
#include "main/shell/settings_dialog/settings_dialog_opener.h"

#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/testing/settings_dialog_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace korvian {
namespace {

class SettingsDialogOpenerTest : public testing::SettingsDialogFixture {
 protected:
  // Closing deletes the dialog later.
  static void settle() {
    // Delivers only the pending deletions; without this the opener's pointer would still hold the
    // closed dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  SettingsDialogOpener opener_{window_, parts_, pickers_};
};

TEST_F(SettingsDialogOpenerTest, OpensOneDialogWithTheKilometresAndKeepsTheLastTab) {
  opener_.OpenEinstellungen();
  SettingsDialog* dialog = opener_.dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(parts_.calls.value(0), "EmbView(0)");
  EXPECT_EQ(dialog->Wert(200)->text(), "1234.500");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->parentWidget(), nullptr);
  EXPECT_EQ(dialog->Tag, "");
  EXPECT_LE(dialog->frameGeometry().width(), 800);
  EXPECT_LE(dialog->frameGeometry().height(), 480);
  // A second call while the dialog is open must keep the same instance.
  opener_.OpenEinstellungen();
  EXPECT_EQ(opener_.dialog(), dialog);

  dialog->EinstTab().setCurrentIndex(3);
  dialog->Button(4)->click();
  settle();
  EXPECT_EQ(opener_.dialog(), nullptr);
  EXPECT_EQ(opener_.EinstTabNr, 3);
  EXPECT_FALSE(parts_.calls.contains("StarteMenu"));

  opener_.OpenEinstellungen();
  ASSERT_NE(opener_.dialog(), nullptr);
  EXPECT_EQ(opener_.dialog()->EinstTab().currentIndex(), 3);
  opener_.dialog()->EinstTab().setCurrentIndex(7);
  // Button 0 closes the dialog as button 4 does, and the tab is remembered either way.
  opener_.dialog()->Button(0)->click();
  settle();
  EXPECT_EQ(opener_.EinstTabNr, 7);
}

TEST_F(SettingsDialogOpenerTest, TheTouchMenuComesBackWhenItOpenedTheDialog) {
  // The parameter must be set before opening, since that is when the opener reads it.
  window_.values().DialogParameter = 20;
  opener_.OpenEinstellungen();
  SettingsDialog* dialog = opener_.dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Tag, "Menu");
  EXPECT_EQ(dialog->parentWidget(), &window_);
  dialog->Button(0)->click();
  settle();
  EXPECT_EQ(parts_.calls.count("StarteMenu"), 1);
}

}  // namespace
}  // namespace korvian

/*
 * Creates the settings dialog, places it, adjusts a few controls and shows it without blocking the
 * caller. The dialog deletes itself on closing, which empties the QPointer; until then another
 * call only brings the existing one to the front. Its unloaded signal hands back the tab number
 * for the next opening. Guarded steps report a failure and let the opening continue.
 */
#include "main/shell/settings_dialog/settings_dialog_opener.h"

#include "common/run/step_runner.h"
#include "common/vb/vb_format.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "platform/machine/system_info.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

namespace korvian {
namespace {

constexpr int kTouchMenuParameter = 20;
constexpr int kOnTopCheck = 220;
constexpr int kDimmingCheck = 236;
constexpr int kTotalKilometresValue = 200;
// A main window higher than this (twips) has the dialog centred vertically too.
constexpr int kCentreVerticallyAbove = 4000;

}  // namespace

SettingsDialogOpener::SettingsDialogOpener(GPSWindow& window, SettingsDialogParts& parts,
                                           SettingsPickers& pickers)
    : window_(window), parts_(parts), pickers_(pickers) {}

void SettingsDialogOpener::OpenEinstellungen() {
  if (dialog_) {
    dialog_->raise();
    dialog_->activateWindow();
    return;
  }
  ProgramValues& values = window_.values();
  parts_.EmbView(false);
  auto* dialog = new SettingsDialog(window_, parts_, pickers_);
  dialog_ = dialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &SettingsDialog::unloaded, this, [this](int tab) { EinstTabNr = quint8(tab); });

  StepRunner runner;
  const auto step = [&](const char* mark, const std::function<void()>& work) {
    if (!runner.run(work)) dialog->reportLoadError(runner, {}, QString::fromLatin1(mark));
  };
  // Centres the dialog over the main window: left 100, width 800 and a dialog width of 600 give x
  // = 100 + 400 - 300 = 200. A minimized main window leaves the dialog where it is.
  step("99", [&] {
    if (window_.isMinimized()) return;
    const QRect main = window_.frameGeometry();
    QPoint place(main.left() + main.width() / 2 - dialog->width() / 2, dialog->y());
    if (window_.WinHeight() > kCentreVerticallyAbove) {
      place.setY(main.top() + main.height() / 2 - dialog->height() / 2);
    }
    dialog->move(place);
  });
  if (isSet(values.settings.EinstCheck, kOnTopCheck) &&
      (parts_.alternativeDesignActive() || values.EmbeddedModus)) {
    // Set before show(), because Qt hides a visible window when its flags change.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  step("88", [&] { dialog->EinstTab().setCurrentIndex(EinstTabNr); });
  if (SystemAPI::OSKlasse() < 5) {
    dialog->Check(kDimmingCheck)->setChecked(false);
    dialog->Check(kDimmingCheck)->setEnabled(false);
  }
  step("77", [&] {
    dialog->Wert(kTotalKilometresValue)
        ->setText(Format(parts_.totalKilometres(), QStringLiteral("0.000")));
  });
  if (values.DialogParameter.toInt() == kTouchMenuParameter) {
    dialog->Tag = QStringLiteral("Menu");
    // The flags are passed along because setParent() without them would turn the dialog into a
    // child widget and drop the stay-on-top flag. Changing the parent also hides the widget, so
    // show() comes last.
    dialog->setParent(&window_, dialog->windowFlags());
  } else {
    dialog->Tag.clear();
  }
  dialog->show();
}

}  // namespace korvian

#pragma once

#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings_dialog/settings_dialog_opener.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "main/shell/settings_dialog/settings_pickers.h"

namespace korvian {

class GPSWindow;
class ProgramParts;
class TemplateEnvironment;

// The settings dialog as the program opens it: the dialog's parts over the program's, the
// desktop's pickers and the one opener that keeps the last tab.
class SettingsWindow final : public SettingsDialogParts {
 public:
  SettingsWindow(GPSWindow& window, ProgramParts& parts, const TemplateEnvironment& templates);

  // Opens the dialog on tab `tab` (`EinstTabNr`).
  void OpenEinstellungen(int tab);

  // SettingsDialogParts
  void EmbView(bool on) override;
  void EinstUmsetzen() override;
  void StarteMenu() override;
  bool gpsLoopRunning() const override;
  double totalKilometres() const override;
  void setTotalKilometres(double kilometres) override;
  bool alternativeDesignActive() const override;
  void testDimming() override;
  const TemplateEnvironment& templates() const override { return templates_; }
  void showHint(HintDialog& dialog) override;

 private:
  GPSWindow& window_;
  ProgramParts& parts_;
  const TemplateEnvironment& templates_;
  QtSettingsPickers pickers_;
  SettingsDialogOpener opener_;
};

}  // namespace korvian

#pragma once

#include <QObject>
#include <QPointer>

namespace korvian {

class GPSWindow;
class SettingsDialog;
class SettingsDialogParts;
class SettingsPickers;

// Opens the one settings dialog (`GPSWindow.OpenEinstellungen`) and keeps the tab it showed
// last for the program's run.
class SettingsDialogOpener : public QObject {
  Q_OBJECT

 public:
  SettingsDialogOpener(GPSWindow& window, SettingsDialogParts& parts, SettingsPickers& pickers);

  // Leaves the embedded view, loads the dialog, places it and shows it modeless (owned by the
  // main window when the touch menu asked for it with `DialogParameter` 20).
  void OpenEinstellungen();

  // The dialog while it is open.
  SettingsDialog* dialog() const { return dialog_; }

  // The tab shown at the next opening.
  quint8 EinstTabNr = 0;

 private:
  GPSWindow& window_;
  SettingsDialogParts& parts_;
  SettingsPickers& pickers_;
  QPointer<SettingsDialog> dialog_;
};

}  // namespace korvian

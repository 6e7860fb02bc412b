#pragma once

#include "main/shell/settings/settings_catalogue.h"
#include "main/shell/settings_dialog/settings_dialog_frames.h"

#include <QDialog>
#include <QString>

#include <map>
#include <set>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;

namespace korvian {

class ColourSwatch;
class GPSWindow;
class SettingsDialogParts;
class SettingsPickers;
class StepRunner;
class ValueStepper;
struct ProgramValues;

// The settings dialog `FEinst`: every numbered setting of the catalogue in one control array
// per settings array (`Wert`, `Farb`, `Check`, `Options`, index = setting number), on eight tabs
// of frames, with a help line, the stepping bar and pickers. Loaded afresh at each opening;
// "OK" and "Übernehmen" write the controls back, "Schliessen" drops them.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds and loads the dialog from the window's settings and the language file.
  SettingsDialog(GPSWindow& window, SettingsDialogParts& parts, SettingsPickers& pickers);
  ~SettingsDialog() override;

  // `Tag`: "Menu" when the touch menu opened the dialog (the menu comes back at unload).
  QString Tag;

  // The controls by setting number; nullptr where the catalogue has none.
  QLineEdit* Wert(int number) const;
  QLabel* Label(int number) const;
  ColourSwatch* Farb(int number) const;
  QLabel* Farbtext(int number) const;
  QCheckBox* Check(int number) const;
  QRadioButton* Options(int number) const;
  QGroupBox* Frame(int number) const;
  QPushButton* Button(int number) const;
  QPushButton* SSound(int number) const;
  // The caption of a captioned option group, by its first option; nullptr for other groups.
  QLabel* GroupCaption(int firstOption) const;
  QPushButton& DunkelTest() const { return *dimmingTest_; }
  QTabWidget& EinstTab() const { return *tabs_; }
  QScrollBar& VScroll() const { return *bar_; }
  ValueStepper& stepper() const { return *stepper_; }
  QLabel& THilfe() const { return *help_; }

  // The dependency rule of check box `number`.
  void Check_Click(int number);
  // Shows or hides the expert controls and tab 6 by check box 239.
  void ExpertAnsicht();
  // Asks for the traffic-feed terms unless they have been accepted.
  void TMCHinweis();
  // Copies every control into the settings arrays and writes them to the store.
  void Einst_Speichern();
  // The dialog font of value settings 5 and 6.
  void SetFont();

  // The three buttons.
  void pressOk();
  void pressApply();
  void pressClose();

  // The error box of a failed loading or opening step (`mark` names the step).
  void reportLoadError(const StepRunner& runner, const QString& index, const QString& mark);

  // Whether a control shows when its tab is shown: neither it nor its frame is hidden.
  static bool shownInDialog(const QWidget& control);

 signals:
  // The dialog unloads; `tab` is the tab it showed.
  void unloaded(int tab);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void build();
  void buildTab(int tab, QWidget& page);
  QGroupBox* buildFrame(const SettingsFrameDefinition& frame);
  void addSetting(const SettingDefinition& setting, QGridLayout& grid);
  QRadioButton* addOption(const SettingDefinition& setting);
  void addCaptionedGroup(const SettingsOptionGroupDefinition& group, QGridLayout& grid);
  void addPickerButton(const SettingsButtonDefinition& button, QGridLayout& grid, int row);
  // Under the receiver's port number: the device the number stands for, following the box; the
  // user may type another device's path there.
  QLineEdit* addPortDevice(const QLineEdit& portBox, QGridLayout& grid, int row);
  // Gives the port number the typed device; false (and a message) for a path that is no
  // device this user can open, which is then not stored.
  bool storePortDevice();
  void buildBottom();
  void connectControls();
  void markExpert(QWidget& control, bool expert);
  void showControl(QWidget* control, bool shown);

  // Loading steps.
  void load();
  void loadButtonCaptions();
  void loadSpeechProfiles();
  void loadValues(StepRunner& runner);
  void loadColours(StepRunner& runner);
  void loadChecks(StepRunner& runner);
  void loadOptions(StepRunner& runner);
  void loadFrameAndTabCaptions(StepRunner& runner);
  QString languageFile() const;
  QString translated(const QString& section, int key, const QString& designText) const;
  QString helpText(const QString& section, int key) const;
  void setHelp(QWidget* control, QWidget* caption, const QString& text);

  // Pickers.
  void pickColour(int number);
  void pickWithButton(const SettingsButtonDefinition& button);
  void pickProgram();
  void runDimmingTest();
  void nightDesignChanged();

  void setCheck(int number, bool ticked);
  void setEnabledValue(int number, bool enabled);
  void unload();

  GPSWindow& window_;
  ProgramValues& values_;
  SettingsDialogParts& parts_;
  SettingsPickers& pickers_;

  std::map<int, QLineEdit*> valueBoxes_;
  std::map<int, QLabel*> valueLabels_;
  std::map<int, ColourSwatch*> colours_;
  std::map<int, QLabel*> colourLabels_;
  std::map<int, QCheckBox*> checks_;
  std::map<int, QRadioButton*> options_;
  std::map<int, QGroupBox*> frames_;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QPushButton*> soundButtons_;
  // The help text of every control that shows one, by the control and its caption.
  std::map<const QObject*, QString> HilfeText_;
  // The value box of a box or its caption.
  std::map<const QObject*, int> valueOf_;
  std::map<int, QButtonGroup*> optionGroups_;
  std::map<int, QLabel*> groupCaptions_;
  std::set<QWidget*> expertControls_;
  // Controls a loading rule keeps hidden whatever the expert view says.
  std::set<QWidget*> withheld_;
  QTabWidget* tabs_ = nullptr;
  QScrollBar* bar_ = nullptr;
  ValueStepper* stepper_ = nullptr;
  QLabel* help_ = nullptr;
  QPushButton* dimmingTest_ = nullptr;
  QLineEdit* portDevice_ = nullptr;
  // The speech profile option selected when the dialog was filled (0: none).
  int ProfilBeimOeffnen_ = 0;
  bool unloaded_ = false;
};

}  // namespace korvian

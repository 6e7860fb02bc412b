// Filling the settings dialog from the settings arrays and the language file.
#include "common/files/ini_file.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/settings/automatic_values.h"
#include "main/shell/settings_dialog/colour_swatch.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "main/shell/settings_dialog/value_stepper.h"
#include "platform/settings/registry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>

namespace korvian {
namespace {

constexpr int kSpeechProfiles = 4;
// Profile n belongs to option 202 + n, so the four profiles take options 203 to 206. Option 208
// lies outside that range and is handled on its own.
constexpr int kFirstProfileOption = 203;
constexpr int kShuffleOption = 208;

// The [Buttons] key of a button's caption: its own number, except the font button, whose
// number the internet traffic button's caption has.
int buttonTextKey(int button) { return button == 20 ? 34 : button; }

// Fills every control of a control array; a control that fails is reported with the step's
// mark and the next one follows.
template <typename Control, typename Fill>
void fillEach(SettingsDialog& dialog, StepRunner& runner, const std::map<int, Control*>& controls,
              const char* mark, Fill fill) {
  for (const auto& [number, control] : controls) {
    // Each control gets its own guarded step, so number tells exactly which control of the array
    // failed.
    if (!runner.run([&, number = number, control = control] { fill(number, *control); })) {
      dialog.reportLoadError(runner, QString::number(number), QString::fromLatin1(mark));
    }
  }
}

}  // namespace

QString SettingsDialog::languageFile() const {
  return values_.ProgrammPfad + QStringLiteral("/Data/Language/Standard.lng");
}

QString SettingsDialog::translated(const QString& section, int key,
                                   const QString& designText) const {
  // The control's present text goes in as the default, so a key that the language file lacks
  // leaves the caption as it was designed.
  return SystemAPI::INILesen(languageFile(), section, QString::number(key), designText);
}

// Line breaks are converted before the template is filled, so text that the template step puts in
// does not go through that conversion. Unlike translated(), no design text is passed as a default.
QString SettingsDialog::helpText(const QString& section, int key) const {
  const QString text = SystemAPI::INILesen(languageFile(), section, QString::number(key));
  return SystemAPI::TextVorlage(parts_.templates(), SystemAPI::Zeilenumbrueche(text));
}

// Registers one text for the control and for its caption. Check boxes and options pass a null
// caption because they carry their own text.
void SettingsDialog::setHelp(QWidget* control, QWidget* caption, const QString& text) {
  HilfeText_[control] = text;
  if (caption != nullptr) HilfeText_[caption] = text;
}

// The order matters. The withheld controls and the change to check 215 must be settled before
// loadChecks, which fills the boxes from EinstCheck and, through Check_Click on box 239, runs
// ExpertAnsicht. The opening profile can be read only after loadOptions has ticked the options. A
// failing step is reported and loading goes on.
void SettingsDialog::load() {
  StepRunner runner;
  SetFont();
  if (!runner.run([this] { loadButtonCaptions(); })) reportLoadError(runner, {}, "B");
  if (!runner.run([this] { loadSpeechProfiles(); })) reportLoadError(runner, {}, "6");
  // Navigation by speech has German texts only.
  if (!values_.texts.german()) {
    withheld_.insert(Check(228));
    showControl(Check(228), false);
  }
  // Windows drivers of 64-bit systems cannot split to the second port; ours can.
  if (Registry::Ist64Bit()) {
    Check(215)->setEnabled(false);
    // The setting itself is cleared, not just the box, because loadChecks ticks the box from this
    // array afterwards. The list must already reach index 215, as operator[] does not extend it.
    values_.settings.EinstCheck[215] = false;
  }
  loadValues(runner);
  loadColours(runner);
  loadChecks(runner);
  loadOptions(runner);
  // Remembers the option that is ticked at opening: profile 3, for example, is option 205. If none
  // of these options is ticked, ProfilBeimOeffnen_ keeps its earlier value.
  for (int profile = 1; profile <= kSpeechProfiles; ++profile) {
    const int option = kFirstProfileOption - 1 + profile;
    if (Options(option)->isChecked()) ProfilBeimOeffnen_ = option;
  }
  if (Options(kShuffleOption)->isChecked()) ProfilBeimOeffnen_ = kShuffleOption;
  loadFrameAndTabCaptions(runner);
  // Loading box 236 when it is ticked attaches the stepper to value 242, so the stepper is
  // switched off once everything is filled.
  stepper_->disable();
}

// The mark names the step and the index the control within it: error 13 at check box 7 reads
// "Error13/7/2". Steps that cover no single control leave the index empty, which gives two slashes
// in a row, as in "Error13//B".
void SettingsDialog::reportLoadError(const StepRunner& runner, const QString& index,
                                     const QString& mark) {
  window_.prompts().message(
      WindowPrompts::Icon::Critical, values_.texts.text(2, kTextColumn),
      QStringLiteral("Error%1/%2/%3 by loading dialog.\r\nPlease write to Support.")
          .arg(runner.lastError())
          .arg(index, mark));
}

// A caption that is empty or past the end of the list leaves the button's design text in place.
void SettingsDialog::loadButtonCaptions() {
  const auto& captions = values_.texts.ButtonTexte;
  const auto caption = [&](int key, QPushButton* button) {
    if (button != nullptr && key < int(captions.size()) && !captions[key].isEmpty()) {
      button->setText(captions[key]);
    }
  };
  for (const auto& [number, button] : buttons_) caption(buttonTextKey(number), button);
  // This runs after the general loop on purpose: buttons 22, 24 and 25 first get the captions of
  // their own numbers, and the shared caption 21 then replaces them.
  for (int browse : {24, 22, 25}) caption(21, Button(browse));
  for (const auto& [number, button] : soundButtons_) caption(22, button);
}

// The expert view shows the profile options that this keeps: one per profile of the language
// file, and "Shuffle" when there are two profiles or more.
void SettingsDialog::loadSpeechProfiles() {
  int lastProfile = 0;
  for (int profile = 1; profile <= kSpeechProfiles; ++profile) {
    QRadioButton* option = Options(kFirstProfileOption - 1 + profile);
    const QString name = SystemAPI::INILesen(
        languageFile(), QStringLiteral("Speak_Messages_%1").arg(profile), QStringLiteral("Profil"),
        QStringLiteral("X"));
    // "X" is the default passed to the lookup, so it stands for a profile without an entry. A
    // profile really named "X" would be withheld as well.
    if (name == QLatin1String("X")) {
      withheld_.insert(option);
    } else {
      option->setText(name);
      lastProfile = profile;
    }
  }
  // lastProfile is the highest profile number that has a name. With profile 1 alone it is 1, with
  // no profile it is 0, and in both cases option 208 is withheld.
  if (lastProfile <= 1) withheld_.insert(Options(kShuffleOption));
}

// Captions and help come from the language file, but the stepper's bounds come from the program's
// own ini file, under the same number. Each value box needs a label of the same number, which is
// used without a null check.
void SettingsDialog::loadValues(StepRunner& runner) {
  const QString programIni = values_.ProgrammPfad + QStringLiteral("/Korvian.ini");
  fillEach(*this, runner, valueBoxes_, "0", [&](int number, QLineEdit& box) {
    box.setText(shownValueText(number, values_.settings.EinstWerte[1].value(number)));
    // Qt shows a placeholder only while the box is empty, so it never covers a typed value.
    if (isAutomaticValue(number)) box.setPlaceholderText(values_.texts.text(kTextAutomatic, kTextColumn));
    QLabel* label = Label(number);
    label->setText(translated(QStringLiteral("Options_Values"), number, label->text()));
    const auto bound = [&](const char* section) {
      return float(Val(SystemAPI::INILesen(programIni, QString::fromLatin1(section),
                                           QString::number(number))));
    };
    stepper_->setBounds(number, {bound("Min_Werte"), bound("Max_Werte")});
    setHelp(&box, label, helpText(QStringLiteral("Help_Values"), number));
  });
}

void SettingsDialog::loadColours(StepRunner& runner) {
  fillEach(*this, runner, colours_, "1", [&](int number, ColourSwatch& swatch) {
    const QString colour = values_.settings.EinstFarben[1].value(number);
    // An empty setting leaves the swatch with the colour it has. A stored "0" is not empty and is
    // set as colour value 0.
    if (!colour.isEmpty()) swatch.setColourValue(qint32(Val(colour)));
    QLabel* label = Farbtext(number);
    label->setText(translated(QStringLiteral("Options_Colors"), number, label->text()));
    setHelp(&swatch, label, helpText(QStringLiteral("Help_Colors"), number));
  });
}

void SettingsDialog::loadChecks(StepRunner& runner) {
  fillEach(*this, runner, checks_, "2", [&](int number, QCheckBox& check) {
    {
      // Signals are blocked only while the stored state is set. Check_Click is then called by hand
      // exactly once per box, even where the state did not change and Qt would have sent no
      // signal. The map runs in ascending order, so box 239 is handled before 255, 256 and 257.
      const QSignalBlocker quiet(check);
      check.setChecked(isSet(values_.settings.EinstCheck, number));
    }
    Check_Click(number);
    check.setText(translated(QStringLiteral("Options_Check"), number, check.text()));
    setHelp(&check, nullptr, helpText(QStringLiteral("Help_Check"), number));
  });
}

void SettingsDialog::loadOptions(StepRunner& runner) {
  fillEach(*this, runner, options_, "3", [&](int number, QRadioButton& option) {
    // Options are only ever ticked here, since Qt clears the other radio buttons of a group
    // itself. A group without a stored choice keeps the one it was designed with.
    if (isSet(values_.settings.EinstOptions, number)) option.setChecked(true);
    // Options 203 to 206 already carry the profile names from loadSpeechProfiles, which a caption
    // from this section would overwrite.
    if (number < kFirstProfileOption || number >= kFirstProfileOption + kSpeechProfiles) {
      option.setText(translated(QStringLiteral("Options_Options"), number, option.text()));
    }
    setHelp(&option, nullptr, helpText(QStringLiteral("Help_Options"), number));
  });
}

void SettingsDialog::loadFrameAndTabCaptions(StepRunner& runner) {
  fillEach(*this, runner, frames_, "4", [&](int number, QGroupBox& frame) {
    frame.setTitle(translated(QStringLiteral("Options_Frames"), number, frame.title()));
  });
  // A captioned option group keeps its design caption while the language file has none.
  const QString groupCaption = values_.texts.text(kTextOptionGroupCaption, kTextColumn);
  for (const auto& [first, caption] : groupCaptions_) {
    if (groupCaption.isEmpty()) break;
    // The lookup's result is used at once, so each key of groupCaptions_ must be the first option
    // of a known captioned group.
    const QString number = QString::number(findCaptionedOptionGroup(first)->number);
    caption->setText(SystemAPI::TextVorlage(parts_.templates(), groupCaption, number));
  }
  // The keys of this section count from 0, like the tab indexes.
  for (int tab = 0; tab < tabs_->count(); ++tab) {
    const bool loaded = runner.run([&] {
      tabs_->setTabText(tab, translated(QStringLiteral("Options_Tabs"), tab, tabs_->tabText(tab)));
    });
    if (!loaded) reportLoadError(runner, QString::number(tab), QStringLiteral("5"));
  }
  // The window takes the first tab's caption as its title, so this must follow the loop that
  // translates the tabs.
  setWindowTitle(tabs_->tabText(0));
}

}  // namespace korvian

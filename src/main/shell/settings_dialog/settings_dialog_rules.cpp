// The rules that keep dependent settings of the settings dialog consistent.
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/hint_dialog.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "main/shell/settings_dialog/value_stepper.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <array>

namespace korvian {
namespace {

enum class Kind { None, Check, Value, Option };

// The kind is needed beside the number because checks, values and options are numbered separately:
// 255 is both a check box and a value. Slots of a rule that are left out default to None and are
// skipped.
struct Dependent {
  Kind kind = Kind::None;
  int number = -1;
};

// Check box `check` enables its dependents when ticked (or, `whenClear`, when clear); a
// dependent check with `clearWhenOff` is also cleared when the box is not ticked. A value's
// caption follows its box.
struct EnableRule {
  int check;
  std::array<Dependent, 3> dependents;
  bool whenClear = false;
  bool clearWhenOff = false;
};

constexpr Dependent check(int number) { return {Kind::Check, number}; }
constexpr Dependent value(int number) { return {Kind::Value, number}; }
constexpr Dependent option(int number) { return {Kind::Option, number}; }

// A rule reaches only its direct dependents. Box 155 enables box 156, but value 260 follows box
// 156 and changes only when Check_Click runs for 156. In the row of box 200 the sense is reversed:
// values 210 and 211 are enabled while it is clear.
constexpr auto kEnableRules = std::to_array<EnableRule>({
    {0, {check(1)}},
    {2, {check(3)}},
    {35, {check(36)}},
    {40, {check(39)}},
    {48, {check(49)}},
    {60, {check(61)}},
    {65, {check(66), check(67)}},
    {70, {check(71), check(72)}},
    {72, {option(30), option(31)}},
    {101, {check(102), check(103)}},
    {105, {check(106), check(107)}},
    {110, {check(111)}},
    {150, {check(151)}},
    {155, {check(156)}},
    {156, {value(260)}},
    {200, {value(210), value(211)}, true},
    {201, {check(212)}},
    {230, {option(215), option(216), option(217)}},
    {245, {check(246)}},
    {247, {check(248), value(249)}, false, true},
});

constexpr int kDimmingCheck = 236;
constexpr int kDimmingValue = 242;
constexpr int kExpertCheck = 239;
constexpr int kSharingCheck = 254;
constexpr int kTrafficDownloadCheck = 255;
constexpr int kTrafficPortCheck = 256;
constexpr int kTrafficTermsCheck = 257;
constexpr int kTrafficIntervalValue = 255;

}  // namespace

void SettingsDialog::setCheck(int number, bool ticked) {
  if (QCheckBox* box = Check(number)) box->setChecked(ticked);
}

// Box and caption are looked up separately, so a value that has only one of them is still handled.
void SettingsDialog::setEnabledValue(int number, bool enabled) {
  if (QLineEdit* box = Wert(number)) box->setEnabled(enabled);
  if (QLabel* label = Label(number)) label->setEnabled(enabled);
}

// Applies the table's rules for one box and then the effects that the table cannot express. It
// runs for each box during loading too, so it must work while boxes with higher numbers are not
// filled yet.
void SettingsDialog::Check_Click(int number) {
  const QCheckBox* box = Check(number);
  if (box == nullptr) return;
  const bool on = box->checkState() == Qt::Checked;
  for (const EnableRule& rule : kEnableRules) {
    if (rule.check != number) continue;
    // A partly checked box counts as neither ticked nor clear, so it disables the dependents of
    // both sorts of rule.
    const bool enabled = rule.whenClear ? box->checkState() == Qt::Unchecked : on;
    for (const Dependent& dependent : rule.dependents) {
      switch (dependent.kind) {
        case Kind::Check:
          if (QCheckBox* target = Check(dependent.number)) {
            target->setEnabled(enabled);
            // Only the row of box 247 asks for this: clearing 247 also unticks box 248, while
            // other dependents keep their tick when disabled.
            if (rule.clearWhenOff && !on) target->setChecked(false);
          }
          break;
        case Kind::Value:
          setEnabledValue(dependent.number, enabled);
          break;
        case Kind::Option:
          if (QRadioButton* target = Options(dependent.number)) target->setEnabled(enabled);
          break;
        case Kind::None:
          break;
      }
    }
  }
  switch (number) {
    case kDimmingCheck:
      if (on) {
        showControl(dimmingTest_, true);
        stepper_->attach(kDimmingValue);
      } else {
        // The stepper is let go before the test button is hidden, the reverse of the order used
        // when switching on.
        stepper_->detach();
        showControl(dimmingTest_, false);
      }
      break;
    case kExpertCheck:
      ExpertAnsicht();
      break;
    case kTrafficDownloadCheck:
      if (on) {
        TMCHinweis();
        // The stored setting is asked because that is where the notice leaves the user's answer,
        // and because box 257 is not filled yet when this runs during loading.
        setEnabledValue(kTrafficIntervalValue, isSet(values_.settings.EinstCheck, kTrafficTermsCheck));
      } else {
        // Boxes 255 and 256 share the terms in box 257, so its tick goes only when neither of them
        // is ticked any more.
        if (!Check(kTrafficPortCheck)->isChecked()) setCheck(kTrafficTermsCheck, false);
        setEnabledValue(kTrafficIntervalValue, false);
      }
      break;
    case kTrafficPortCheck:
      if (on) {
        TMCHinweis();
      } else if (!Check(kTrafficDownloadCheck)->isChecked()) {
        setCheck(kTrafficTermsCheck, false);
      }
      break;
    default:
      break;
  }
}

// Shows or hides the expert controls and then withholds the traffic controls that do not apply.
// Nothing here takes a control out of withheld_ again, so switching the view back and forth does
// not undo that.
void SettingsDialog::ExpertAnsicht() {
  QCheckBox& expertBox = *Check(kExpertCheck);
  const bool expert = expertBox.isChecked();
  tabs_->setTabVisible(kInstrumentsTab, expert);
  QFont caption = expertBox.font();
  // The caption is bold while the expert view is off.
  caption.setBold(!expert);
  expertBox.setFont(caption);
  for (QWidget* control : expertControls_) {
    if (control != dimmingTest_) showControl(control, expert);
  }
  // The test button depends on two boxes, 239 and 236, so the loop leaves it out and it is decided
  // here.
  showControl(dimmingTest_, expert && Check(kDimmingCheck)->isChecked());
  QList<bool>& checks = values_.settings.EinstCheck;
  if (!isSet(checks, kSharingCheck)) {
    withheld_.insert(Check(kTrafficPortCheck));
    showControl(Check(kTrafficPortCheck), false);
    // Clearing the setting is enough during loading: box 239 comes before 256, which is then
    // filled from the cleared entry. The list must already reach index 256.
    checks[kTrafficPortCheck] = false;
  }
  if (!values_.texts.german()) {
    for (QWidget* control : {static_cast<QWidget*>(Check(kTrafficDownloadCheck)),
                             static_cast<QWidget*>(Wert(kTrafficIntervalValue)),
                             static_cast<QWidget*>(Label(kTrafficIntervalValue)),
                             static_cast<QWidget*>(Check(kTrafficPortCheck))}) {
      withheld_.insert(control);
      showControl(control, false);
    }
    checks[kTrafficDownloadCheck] = false;
    checks[kTrafficPortCheck] = false;
  }
}

void SettingsDialog::TMCHinweis() {
  // Either the box or the setting counts as agreement. During loading only the setting can tell,
  // as box 257 is filled after 255 and 256.
  if (Check(kTrafficTermsCheck)->isChecked() ||
      isSet(values_.settings.EinstCheck, kTrafficTermsCheck)) {
    return;
  }
  const LanguageTexts& texts = values_.texts;
  HintDialog hint(values_, this);
  prepareNotice(hint, texts,
                QStringLiteral("\r\n") +
                    SystemAPI::TextVorlage(parts_.templates(), SystemAPI::Zeilenumbrueche(
                                                                   texts.text(82, kMessageColumn))),
                9, values_.ProgrammName + QStringLiteral(" - ") + texts.text(165, kMessageColumn));
  hint.Command1().setEnabled(false);
  // Set just before the notice is shown and put back to 0 at the end, because the settings dialog
  // opener reads the same field and takes 20 as a call from the touch menu.
  values_.DialogParameter = HintDialog::kTrafficTermsHint;
  parts_.showHint(hint);
  // showHint is modal, so the answer is in the settings when it returns. Without agreement both
  // boxes that need the terms are unticked.
  if (isSet(values_.settings.EinstCheck, kTrafficTermsCheck)) {
    setCheck(kTrafficTermsCheck, true);
  } else {
    setCheck(kTrafficPortCheck, false);
    setCheck(kTrafficDownloadCheck, false);
  }
  values_.DialogParameter = 0;
}

}  // namespace korvian

/*
 * Runs the settings dialog around its controls: the constructor builds, connects and loads them,
 * in that order. One event filter on the child widgets then sends wheel, pointer, focus, key and
 * mouse events to the stepper, the help line or the colour picker, using the maps filled while
 * building. The saving buttons first check the typed port device, and the ways of leaving all end
 * in unload(), which acts once.
 */
#include "main/shell/settings_dialog/settings_dialog.h"

#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings_dialog/colour_swatch.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "main/shell/settings_dialog/value_stepper.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace korvian {
namespace {

template <typename Control>
Control* lookUp(const std::map<int, Control*>& controls, int number) {
  // Uses find() because operator[] would add a null entry for a number without a control.
  const auto found = controls.find(number);
  return found == controls.end() ? nullptr : found->second;
}

}  // namespace

SettingsDialog::SettingsDialog(GPSWindow& window, SettingsDialogParts& parts,
                               SettingsPickers& pickers)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      window_(window),
      values_(window.values()),
      parts_(parts),
      pickers_(pickers) {
  setWindowIcon(window.windowIcon());
  build();
  connectControls();
  // Runs after build(), since a widget created later would go unfiltered and the filter itself
  // needs the stepper and the help line.
  for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
  load();
}

SettingsDialog::~SettingsDialog() = default;

QLineEdit* SettingsDialog::Wert(int number) const { return lookUp(valueBoxes_, number); }
QLabel* SettingsDialog::Label(int number) const { return lookUp(valueLabels_, number); }
ColourSwatch* SettingsDialog::Farb(int number) const { return lookUp(colours_, number); }
QLabel* SettingsDialog::Farbtext(int number) const { return lookUp(colourLabels_, number); }
QCheckBox* SettingsDialog::Check(int number) const { return lookUp(checks_, number); }
QRadioButton* SettingsDialog::Options(int number) const { return lookUp(options_, number); }
QGroupBox* SettingsDialog::Frame(int number) const { return lookUp(frames_, number); }
QPushButton* SettingsDialog::Button(int number) const { return lookUp(buttons_, number); }
QPushButton* SettingsDialog::SSound(int number) const { return lookUp(soundButtons_, number); }
QLabel* SettingsDialog::GroupCaption(int firstOption) const { return lookUp(groupCaptions_, firstOption); }

bool SettingsDialog::shownInDialog(const QWidget& control) {
  for (const QWidget* widget = &control; widget != nullptr; widget = widget->parentWidget()) {
    // Stops at the scroll area before testing it: the tab widget hides the pages of the other
    // tabs, which must not count as hiding the control.
    if (qobject_cast<const QScrollArea*>(widget) || qobject_cast<const QDialog*>(widget)) break;
    if (widget->isHidden()) return false;
  }
  return true;
}

void SettingsDialog::showControl(QWidget* control, bool shown) {
  // A withheld control stays hidden even when a caller asks to show it.
  if (control != nullptr) control->setVisible(shown && !withheld_.contains(control));
}

void SettingsDialog::connectControls() {
  for (const auto& [number, check] : checks_) {
    connect(check, &QCheckBox::stateChanged, this, [this, number = number] { Check_Click(number); });
  }
  if (QLineEdit* nightDesign = Wert(50)) {
    connect(nightDesign, &QLineEdit::textChanged, this, &SettingsDialog::nightDesignChanged);
  }
  connect(buttons_[0], &QPushButton::clicked, this, &SettingsDialog::pressOk);
  connect(buttons_[5], &QPushButton::clicked, this, &SettingsDialog::pressApply);
  connect(buttons_[4], &QPushButton::clicked, this, &SettingsDialog::pressClose);
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel:
      // The wheel steps the value that has the bar; without one the page scrolls.
      if (stepper_->wheel(static_cast<QWheelEvent*>(event)->angleDelta().y())) return true;
      break;
    case QEvent::Enter:
    case QEvent::MouseMove:
      if (const auto help = HilfeText_.find(watched); help != HilfeText_.end()) {
        help_->setText(help->second);
      }
      break;
    // Focus on a value box moves the stepping bar to it; a check box or option turns the bar off.
    // Other controls, such as buttons, leave the bar as it was.
    case QEvent::FocusIn:
      if (const auto value = valueOf_.find(watched); value != valueOf_.end()) {
        stepper_->attach(value->second);
      } else if (qobject_cast<QCheckBox*>(watched) || qobject_cast<QRadioButton*>(watched)) {
        stepper_->disable();
        // Focus alone brings up the test button, whether or not the box is ticked.
        if (watched == Check(236)) showControl(dimmingTest_, true);
      }
      break;
    case QEvent::KeyPress:
      // Captions are in valueOf_ too, so the cast limits arrow stepping to the boxes themselves.
      if (const auto value = valueOf_.find(watched);
          value != valueOf_.end() && qobject_cast<QLineEdit*>(watched) &&
          stepper_->arrowKey(value->second, static_cast<QKeyEvent*>(event)->key())) {
        return true;
      }
      break;
    case QEvent::MouseButtonPress:
      // Captions have no click signal of their own, unlike the swatches, so a press on one is
      // caught here.
      for (const auto& [number, label] : colourLabels_) {
        if (label == watched) pickColour(number);
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void SettingsDialog::pressOk() {
  // A refused device path ends the method before anything is saved, and the dialog stays open.
  if (!storePortDevice()) return;
  Einst_Speichern();
  parts_.EinstUmsetzen();
  parts_.EmbView(true);
  unload();
}

void SettingsDialog::pressApply() {
  if (!storePortDevice()) return;
  parts_.EmbView(true);
  Einst_Speichern();
  parts_.EinstUmsetzen();
  SetFont();
}

void SettingsDialog::pressClose() {
  parts_.EmbView(true);
  unload();
}

// Escape and the window's close button act as "Schliessen".
void SettingsDialog::reject() {
  if (!unloaded_) pressClose();
}

void SettingsDialog::unload() {
  if (unloaded_) return;
  // Set before the signal and done(), so that a reject() arriving during or after them does
  // nothing.
  unloaded_ = true;
  emit unloaded(tabs_->currentIndex());
  if (Tag == QLatin1String("Menu")) parts_.StarteMenu();
  // The result is Rejected after OK as well, so a caller cannot tell from it whether settings were
  // saved.
  QDialog::done(QDialog::Rejected);
}

}  // namespace korvian

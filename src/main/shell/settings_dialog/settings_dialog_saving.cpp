// Writing the settings dialog back, and its font.
#include "common/drawing/font_substitution.h"
#include "common/vb/vb_val.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/automatic_values.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/settings_dialog/colour_swatch.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "platform/machine/system_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace korvian {
namespace {

constexpr int kTotalKilometresValue = 200;
constexpr int kStationFrequencyValue = 245;
constexpr int kProfileChangedOption = 207;
constexpr int kFontNameValue = 5;
constexpr int kFontSizeValue = 6;

}  // namespace

void SettingsDialog::Einst_Speichern() {
  SettingsArrays& settings = values_.settings;
  // While the GPS loop runs, the counter belongs to it, so the text in box 200 is not passed on
  // and cannot set the count back.
  if (!parts_.gpsLoopRunning()) {
    parts_.setTotalKilometres(Val(Wert(kTotalKilometresValue)->text()));
  }
  // The station frequency is kept with a point.
  QLineEdit& frequency = *Wert(kStationFrequencyValue);
  // Only the first comma is changed, so "87,5,0" becomes "87.5,0". This has to come before the
  // loop below, which stores the text of the box.
  const qsizetype comma = frequency.text().indexOf(QLatin1Char(','));
  if (comma >= 0) frequency.setText(frequency.text().replace(comma, 1, QLatin1Char('.')));

  for (const auto& [number, box] : valueBoxes_) {
    // storedValueText turns a box left blank back into the stored mark "X" where the program
    // chooses the value, as for 214.
    settings.EinstWerte[1][number] = storedValueText(number, box->text());
  }
  for (const auto& [number, swatch] : colours_) {
    settings.EinstFarben[1][number] = QString::number(swatch->colourValue());
  }
  for (const auto& [number, check] : checks_) {
    // A grey box keeps the setting.
    if (check->checkState() != Qt::PartiallyChecked) {
      settings.EinstCheck[number] = check->checkState() == Qt::Checked;
    }
  }
  for (const auto& [number, option] : options_) settings.EinstOptions[number] = option->isChecked();
  // Zero means that no profile was noted at opening. Otherwise option 207 is set once the noted
  // button is no longer the chosen one; setting the same profile again leaves it alone.
  if (ProfilBeimOeffnen_ != 0 && !Options(ProfilBeimOeffnen_)->isChecked()) {
    settings.EinstOptions[kProfileChangedOption] = true;
  }
  // The arrays must be complete by now, since they are what gets written.
  writeSettings(settings, 0);
}

void SettingsDialog::SetFont() {
  const QStringList& texts = values_.settings.EinstWerte[1];
  QFont font(installedFamilyFor(texts.value(kFontNameValue)));
  const double size = Val(texts.value(kFontSizeValue));
  // An empty text or one without a leading number gives 0, and the font then keeps its default
  // size.
  if (size > 0) font.setPointSizeF(size);
  tabs_->hide();
  setFont(font);
  QFont tabFont = font;
  // The tab captions are one point larger than the rest, 11 for a size of 10. They get a font of
  // their own after setFont, which reaches the child widgets.
  if (size > 0) tabFont.setPointSizeF(size + 1);
  tabs_->tabBar()->setFont(tabFont);
  if (SystemAPI::OSKlasse() >= 8) {
    // The dialog takes the system's window colour, as its frames and help line do.
    QPalette window = palette();
    window.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(window);
  }
  tabs_->show();
}

}  // namespace korvian

// The pickers of the settings dialog: colours, font, designs, sounds, pictures, programs and
// folders, and the dimming test.
#include "common/drawing/colour.h"
#include "common/drawing/font_substitution.h"
#include "common/vb/vb_val.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/player/command_text.h"
#include "main/shell/settings_dialog/colour_swatch.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "main/shell/settings_dialog/settings_pickers.h"
#include "main/shell/settings_dialog/value_stepper.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

namespace korvian {
namespace {

constexpr int kFirstProgramValue = 251;
constexpr int kLastProgramValue = 254;
constexpr int kFontSizeValue = 6;
constexpr int kDimmingValue = 242;
constexpr int kNightDesignCheck = 80;
constexpr int kGarminMapsCheck = 118;

// Packs the colour with red in the lowest byte, then green, then blue: red 255, green 128, blue 0
// gives 255 + 256 * 128 = 33023.
qint32 windowsColourValue(const QColor& colour) {
  return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

// A design's picture selects the design file of the same name.
QString designOfPicture(QString file) {
  if (file.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
    // Only the last four characters are exchanged, so "Night.JPG" becomes "Night.kvd". Any other
    // file name comes back unchanged.
    file.replace(file.size() - 4, 4, QStringLiteral(".kvd"));
  }
  return file;
}

}  // namespace

// A number without a swatch is ignored, and a cancelled choice leaves the colour as it was.
void SettingsDialog::pickColour(int number) {
  ColourSwatch* swatch = Farb(number);
  if (swatch == nullptr) return;
  stepper_->disable();
  if (const auto chosen = pickers_.chooseColour(this, colourOf(swatch->colourValue(), false))) {
    swatch->setColourValue(windowsColourValue(*chosen));
  }
}

// The font, design, sound, picture and folder cases work on the button's own value box, which must
// exist for them. The program and dimming cases find their boxes themselves.
void SettingsDialog::pickWithButton(const SettingsButtonDefinition& button) {
  const QString folder = values_.ProgrammPfad;
  QLineEdit* box = Wert(button.value);
  // An empty result means that nothing was chosen, and the box then keeps its text. The path is
  // also returned so that the design case can rework it.
  const auto takeFile = [&](const QString& filter, const QString& startFolder) {
    const QString chosen = pickers_.chooseFile(this, box->text(), filter, startFolder, false);
    if (!chosen.isEmpty()) box->setText(chosen);
    return chosen;
  };
  switch (button.picker) {
    case SettingsPicker::Font: {
      QFont preset(installedFamilyFor(box->text()));
      const double size = Val(Wert(kFontSizeValue)->text());
      // Qt accepts only point sizes above 0, so an empty or zero size box leaves the preset's
      // default size.
      if (size > 0) preset.setPointSizeF(size);
      if (const auto chosen = pickers_.chooseFont(this, preset)) {
        box->setText(chosen->family());
        // One choice fills two settings: the family goes to the button's box and the size to value
        // 6.
        Wert(kFontSizeValue)->setText(QString::number(chosen->pointSize()));
      }
      break;
    }
    case SettingsPicker::Design: {
      const QString chosen = takeFile(QStringLiteral("DesignImage (*.jpg *.JPG);;Design (*.kvd *.KVD)"),
                                      folder + QStringLiteral("/Design"));
      // takeFile has already put the chosen path in the box. For a picture this second write
      // replaces it with the path of the design file beside it.
      if (!chosen.isEmpty()) box->setText(designOfPicture(chosen));
      break;
    }
    case SettingsPicker::Sound:
      takeFile(QStringLiteral("Soundfile (*.wav *.WAV)"), {});
      break;
    case SettingsPicker::Picture:
      takeFile(QStringLiteral("Picture (*.jpg *.bmp *.gif *.JPG *.BMP *.GIF)"),
               folder + QStringLiteral("/Data/Design/MiniPOI"));
      break;
    case SettingsPicker::Folder:
      box->setText(pickers_.chooseFolder(this, QStringLiteral("Garmin Folder"), box->text()));
      if (QCheckBox* garmin = Check(kGarminMapsCheck)) garmin->setChecked(true);
      break;
    case SettingsPicker::Program:
      pickProgram();
      break;
    case SettingsPicker::DimmingTest:
      runDimmingTest();
      break;
  }
}

// Starts at the program of the box's command text and puts a chosen path with blanks in quotes,
// so that the command text names it as one program.
void SettingsDialog::pickProgram() {
  // The stepper's tag tells which of the values 251 to 254 is meant; with any other tag nothing
  // happens.
  const int value = stepper_->tag();
  if (value < kFirstProgramValue || value > kLastProgramValue) return;
  QLineEdit& box = *Wert(value);
  const QString program = splitCommandText(box.text()).program;
  const QString chosen =
      pickers_.chooseFile(this, program, QStringLiteral("Programme (*)"), {}, true);
  if (chosen.isEmpty()) return;
  // "/opt/my player/run" is stored in quotes, while "/usr/bin/player" is stored as it is.
  box.setText(chosen.contains(QLatin1Char(' ')) ? QLatin1Char('"') + chosen + QLatin1Char('"')
                                                : chosen);
}

void SettingsDialog::runDimmingTest() {
  // The dimming test reads the stored setting and not the box, so the typed strength is written to
  // the settings first. That change is made at once, before the dialog is closed.
  values_.settings.EinstWerte[1][kDimmingValue] = QString::number(Val(Wert(kDimmingValue)->text()));
  parts_.testDimming();
}

// Box 80 can be used only while value 50 names an existing file. When the file is missing the box
// is cleared as well as disabled, and naming a valid file later enables it without ticking it
// again.
void SettingsDialog::nightDesignChanged() {
  QCheckBox* automatic = Check(kNightDesignCheck);
  if (automatic == nullptr) return;
  const QString file = Wert(50)->text();
  const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
  automatic->setEnabled(exists);
  if (!exists) automatic->setChecked(false);
}

}  // namespace korvian

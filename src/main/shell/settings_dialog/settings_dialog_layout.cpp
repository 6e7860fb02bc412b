// How the settings dialog lays its controls out: each tab scrolls a page of frames in two
// columns; a frame lists its values (caption, box, picker), colours, checks and options. Below
// the pages: the help line, the stepping bar, the expert view box and the buttons.
#include "main/shell/settings_dialog/colour_swatch.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings_dialog/value_stepper.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvian {
namespace {

// The dialog fits a car screen of 800 x 480 with its frame.
constexpr QSize kDialogSize(780, 430);
// The expert view's box lies below the tabs.
constexpr int kExpertViewCheck = 239;
constexpr int kReceiverPortValue = 210;  // "Port manuell", the receiver's COM number

QString utf8(const char* text) { return QString::fromUtf8(text); }

// A rough height used only to balance the columns: one row for the frame itself plus one per
// setting, so five settings give 6. Hidden settings count, rows for buttons do not.
int rowsOfFrame(int frame) {
  int rows = 1;
  for (const SettingDefinition& setting : settingsCatalogue()) rows += setting.frame == frame;
  return rows;
}

}  // namespace

void SettingsDialog::build() {
  setWindowTitle(utf8("Einstellungen"));
  setFixedSize(kDialogSize);
  tabs_ = new QTabWidget;
  for (const SettingsTabDefinition& tab : settingsTabs()) {
    auto* page = new QWidget;
    // The page gets its layout before setWidget(), as QScrollArea requires; a layout added
    // afterwards would leave the page invisible.
    buildTab(tab.tab, *page);
    auto* scroller = new QScrollArea;
    scroller->setWidget(page);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabs_->addTab(scroller, utf8(tab.caption));
  }
  bar_ = new QScrollBar(Qt::Vertical);
  // The box is looked up by number at each call, so the stepper holds no control pointers from
  // here.
  stepper_ = new ValueStepper(*bar_, [this](int number) { return Wert(number); });

  // Has to be installed before buildBottom(), which appends to it through layout().
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(tabs_, 1);
  buildBottom();
  // Comes last because withheld_ is complete only when all tabs are built. An explicit hide() also
  // keeps these controls hidden when their page is shown.
  for (QWidget* control : withheld_) control->hide();
}

void SettingsDialog::buildTab(int tab, QWidget& page) {
  QVBoxLayout* columns[2] = {new QVBoxLayout, new QVBoxLayout};
  int rows[2] = {0, 0};
  for (const SettingsFrameDefinition& frame : settingsFrames()) {
    if (frame.tab != tab) continue;
    QGroupBox* box = buildFrame(frame);
    // The next frame goes to the column with fewer rows, and to the left one on a tie: rows {6, 0}
    // choose the right, {6, 9} the left.
    const int column = rows[1] < rows[0] ? 1 : 0;
    columns[column]->addWidget(box);
    // A hidden frame takes no room. On tab 7 frame 17 leaves the count at {0, 0}, so frame 25 goes
    // left as well and frame 24 goes right.
    if (!frame.hidden) rows[column] += rowsOfFrame(frame.frame);
  }
  auto* layout = new QHBoxLayout(&page);
  for (QVBoxLayout* column : columns) {
    column->addStretch(1);
    layout->addLayout(column, 1);
  }
  // The first page also holds the hidden settings outside every frame.
  if (tab != 0) return;
  // These settings still get controls, so lookups by number find them. Box 239 is left out because
  // buildBottom() creates it.
  auto* loose = new QGridLayout;
  for (const SettingDefinition& setting : settingsCatalogue()) {
    if (setting.frame < 0 && !(setting.array == SettingsArray::Check &&
                               setting.number == kExpertViewCheck)) {
      addSetting(setting, *loose);
    }
  }
  columns[0]->addLayout(loose);
}

QGroupBox* SettingsDialog::buildFrame(const SettingsFrameDefinition& frame) {
  auto* box = new QGroupBox(utf8(frame.caption));
  frames_[frame.frame] = box;
  markExpert(*box, frame.expert);
  if (frame.hidden) withheld_.insert(box);
  auto* grid = new QGridLayout(box);
  grid->setColumnStretch(1, 1);
  for (const SettingDefinition& setting : settingsCatalogue()) {
    if (setting.frame != frame.frame) continue;
    // A captioned group's buttons come with the value box it follows.
    if (setting.array == SettingsArray::Options && findCaptionedOptionGroup(setting.optionGroup) != nullptr) continue;
    addSetting(setting, *grid);
    if (setting.array != SettingsArray::Werte) continue;
    // The group is added right after its value box: value 252 brings in the options of group 223,
    // which the test above skipped.
    for (const SettingsOptionGroupDefinition& group : captionedOptionGroups()) {
      if (group.afterValue == setting.number) addCaptionedGroup(group, *grid);
    }
  }
  for (const SettingsButtonDefinition& button : settingsFrameButtons()) {
    // Pickers that belong to a value box were already placed in its row by addSetting(). What
    // remains is appended at the end: the program picker and the dimming test.
    const bool besideValue = button.value >= 0 && valueBoxes_.contains(button.value) &&
                             button.picker != SettingsPicker::DimmingTest;
    if (button.frame == frame.frame && !besideValue) {
      addPickerButton(button, *grid, grid->rowCount());
    }
  }
  return box;
}

void SettingsDialog::addSetting(const SettingDefinition& setting, QGridLayout& grid) {
  // Read once, before anything is added, so that caption, box and picker share one row.
  const int row = grid.rowCount();
  const QString caption = utf8(setting.caption);
  // Collects the widgets that take over the setting's expert and hidden marks. Picker buttons are
  // not among them, as they carry their own expert mark.
  QList<QWidget*> made;
  switch (setting.array) {
    case SettingsArray::Werte: {
      auto* label = new QLabel(caption);
      label->setWordWrap(true);
      auto* box = new QLineEdit;
      box->setMinimumWidth(90);
      box->setReadOnly(setting.readOnly);
      if (setting.secret) box->setEchoMode(QLineEdit::Password);
      valueBoxes_[setting.number] = box;
      valueLabels_[setting.number] = label;
      // Box and caption both lead to the number, because the event filter looks up whichever
      // widget received the event.
      valueOf_[box] = setting.number;
      valueOf_[label] = setting.number;
      grid.addWidget(label, row, 0);
      grid.addWidget(box, row, 1);
      made = {label, box};
      for (const SettingsButtonDefinition& button : settingsFrameButtons()) {
        if (button.value == setting.number && button.picker != SettingsPicker::DimmingTest) {
          addPickerButton(button, grid, row);
        }
      }
      // The device box joins the list, so it is marked expert or withheld together with the port
      // number.
      if (setting.number == kReceiverPortValue) made.append(addPortDevice(*box, grid, row));
      break;
    }
    case SettingsArray::Farben: {
      auto* label = new QLabel(caption);
      auto* swatch = new ColourSwatch;
      colours_[setting.number] = swatch;
      colourLabels_[setting.number] = label;
      label->setCursor(Qt::PointingHandCursor);
      connect(swatch, &ColourSwatch::clicked, this, [this, number = setting.number] {
        pickColour(number);
      });
      grid.addWidget(label, row, 0);
      grid.addWidget(swatch, row, 1, Qt::AlignLeft);
      made = {label, swatch};
      break;
    }
    case SettingsArray::Check: {
      auto* check = new QCheckBox(caption);
      checks_[setting.number] = check;
      grid.addWidget(check, row, 0, 1, 3);
      made = {check};
      break;
    }
    case SettingsArray::Options: {
      QRadioButton* option = addOption(setting);
      grid.addWidget(option, row, 0, 1, 3);
      made = {option};
      break;
    }
  }
  for (QWidget* control : made) {
    markExpert(*control, setting.expert);
    // The control exists but stays out of sight: build() hides it and showControl() refuses to
    // show it.
    if (setting.hidden) withheld_.insert(control);
  }
}

// Options are exclusive by their group number, not by their parent widget; otherwise two groups in
// one frame would switch each other off. The setting number serves as the button's id in the
// group.
QRadioButton* SettingsDialog::addOption(const SettingDefinition& setting) {
  auto* option = new QRadioButton(utf8(setting.caption));
  options_[setting.number] = option;
  // A reference to the map entry: the first option of a group finds it null and creates the group
  // there, later ones reuse it.
  QButtonGroup*& group = optionGroups_[setting.optionGroup];
  if (group == nullptr) group = new QButtonGroup(this);
  group->addButton(option, setting.number);
  return option;
}

// The caption on one line, the buttons side by side on the next.
void SettingsDialog::addCaptionedGroup(const SettingsOptionGroupDefinition& group, QGridLayout& grid) {
  const int row = grid.rowCount();
  // For group number 2 this gives "Programm 2 starten:".
  auto* caption = new QLabel(utf8(kOptionGroupDesignCaption).replace(QStringLiteral("#1"), QString::number(group.number)));
  groupCaptions_[group.firstOption] = caption;
  grid.addWidget(caption, row, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  for (const SettingDefinition& setting : settingsCatalogue()) {
    if (setting.array != SettingsArray::Options || setting.optionGroup != group.firstOption) continue;
    QRadioButton* option = addOption(setting);
    // These options do not pass through addSetting(), so their marks are applied here.
    markExpert(*option, setting.expert);
    if (setting.hidden) withheld_.insert(option);
    buttons->addWidget(option);
  }
  buttons->addStretch(1);
  grid.addLayout(buttons, row + 1, 0, 1, 3);
}

void SettingsDialog::addPickerButton(const SettingsButtonDefinition& button, QGridLayout& grid,
                                     int row) {
  auto* pushButton = new QPushButton(utf8(button.caption));
  // Push buttons in a dialog are auto-default otherwise, and Enter would press a focused picker
  // instead of OK.
  pushButton->setAutoDefault(false);
  markExpert(*pushButton, button.expert);
  if (button.picker == SettingsPicker::DimmingTest) {
    // Shown by its check box (236) only.
    pushButton->hide();
    dimmingTest_ = pushButton;
    connect(pushButton, &QPushButton::clicked, this, &SettingsDialog::runDimmingTest);
  } else {
    (button.picker == SettingsPicker::Sound ? soundButtons_ : buttons_)[button.index] = pushButton;
    // Captured by reference, so callers must pass an entry of the static table, not a copy of
    // their own.
    connect(pushButton, &QPushButton::clicked, this, [this, &button] { pickWithButton(button); });
  }
  // With a value the button stands in the third column, otherwise it spans all three. The dimming
  // test names value 242, so it stands in the third column of its own row.
  grid.addWidget(pushButton, row, button.value >= 0 ? 2 : 0, 1, button.value >= 0 ? 1 : 3,
                 Qt::AlignLeft);
}

// Needs the stepping bar and the dialog's main layout, so build() calls it after creating both.
void SettingsDialog::buildBottom() {
  auto* helpFrame = new QGroupBox(utf8(findSettingsFrame(kHelpFrame)->caption));
  frames_[kHelpFrame] = helpFrame;
  help_ = new QLabel(utf8("Zeigen Sie auf den jeweiligen Menüpunkt, um Hilfe zu erhalten."));
  help_->setWordWrap(true);
  help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Keeps room for three lines, so that changing between shorter help texts does not shift the
  // tabs.
  help_->setMinimumHeight(3 * help_->fontMetrics().lineSpacing());
  auto* helpLayout = new QVBoxLayout(helpFrame);
  helpLayout->setContentsMargins(6, 2, 6, 2);
  helpLayout->addWidget(help_);

  // Check 239 must be in the catalogue, as the result is dereferenced at once.
  auto* expert = new QCheckBox(utf8(findSetting(SettingsArray::Check, kExpertViewCheck)->caption));
  checks_[kExpertViewCheck] = expert;
  auto* buttons = new QHBoxLayout;
  // The numbers are the keys under which connectControls() finds the buttons; the order of the
  // list is their order on screen.
  for (const auto& [index, caption] : {std::pair{0, "OK"}, std::pair{5, "Übernehmen"},
                                       std::pair{4, "Schliessen"}}) {
    auto* button = new QPushButton(utf8(caption));
    buttons_[index] = button;
    buttons->addWidget(button);
  }
  buttons_[0]->setDefault(true);
  buttons_[5]->setAutoDefault(false);
  buttons_[4]->setAutoDefault(false);
  auto* side = new QVBoxLayout;
  side->addWidget(expert, 0, Qt::AlignRight);
  side->addStretch(1);
  side->addLayout(buttons);

  // The stepping bar lies beside the help line: beside the pages it looked like a second
  // scroll bar of theirs.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(helpFrame, 1);
  bottom->addWidget(bar_);
  bottom->addLayout(side);
  // layout() returns a plain QLayout, which has no addLayout(); the cast relies on build() having
  // installed a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addLayout(bottom);
}

// Only notes the control, frame or single widget alike; nothing is hidden at this point.
void SettingsDialog::markExpert(QWidget& control, bool expert) {
  if (expert) expertControls_.insert(&control);
}

}  // namespace korvian

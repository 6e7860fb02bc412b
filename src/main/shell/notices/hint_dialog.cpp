/*
 * Builds the shared hint dialog and turns its answers into settings. A caller sets the texts,
 * usually through `prepareNotice`, and then shows the dialog, which notes its hint number and fits
 * its size at that moment. Presses on the two buttons pass through an event filter that records
 * where they came from before the click reaches `answerYes` or `answerNo`. Those two use the
 * record, together with whether the mouse has moved, to decide on touch operation.
 */
#include "main/shell/notices/hint_dialog.h"

#include "common/files/ini_file.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings/settings_store.h"
#include "platform/settings/registry.h"

#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvian {
namespace {

// No "LastDate" program value yet: the program has never ended once.
bool firstStart() {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgramValuesKey,
                               QStringLiteral("LastDate"), QStringLiteral("NO")) == "NO";
}

constexpr int kTouchScreenCheck = 201;
// 5425 twips.
constexpr int kNoticeWidth = 362;

}  // namespace

HintDialog::HintDialog(ProgramValues& values, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      values_(values) {
  setWindowTitle(QStringLiteral("Connect to Internet..."));
  // Without tracking, Qt reports mouse moves only while a button is held down, and `MausUnbewegt_`
  // would stay true for a mouse that merely glides over the dialog.
  setMouseTracking(true);
  label1_ = new QLabel(QStringLiteral("Rückkehr aus Vollbild, mit F5 oder Doppelklick auf freie "
                                      "Fläche! Start/Stop mit F2 - Pause F3"));
  label1_->setAlignment(Qt::AlignCenter);
  label1_->setWordWrap(true);
  QFont messageFont = label1_->font();
  messageFont.setPointSizeF(11.25);
  label1_->setFont(messageFont);

  question_ = new QWidget;
  label2_ = new QLabel(
      QStringLiteral("Ich habe die genannten Bedingungen gelesen und akzeptiere sie."));
  label2_->setWordWrap(true);
  QFont bold = label2_->font();
  bold.setBold(true);
  label2_->setFont(bold);
  check1_ = new QCheckBox(QStringLiteral("Nicht mehr anzeigen"));
  command1_ = new QPushButton(QStringLiteral("Ja"));
  command2_ = new QPushButton(QStringLiteral("Nein"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(command1_);
  buttons->addWidget(command2_);
  auto* questionLayout = new QVBoxLayout(question_);
  questionLayout->setContentsMargins(0, 0, 0, 0);
  questionLayout->addWidget(label2_);
  questionLayout->addWidget(check1_);
  questionLayout->addLayout(buttons);
  question_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1_, 1);
  layout->addWidget(question_);

  // The filter sits on the buttons themselves because their presses do not reach the dialog's own
  // handlers.
  for (QPushButton* button : {command1_, command2_}) button->installEventFilter(this);
  // `clicked` is emitted for a click but not for a `setChecked` from code, so presetting the box
  // does not enable "Ja" for the terms notice.
  connect(check1_, &QCheckBox::clicked, this, [this] {
    if (hintNumber() == kTrafficTermsHint) command1_->setEnabled(true);
  });
  connect(command1_, &QPushButton::clicked, this, &HintDialog::answerYes);
  connect(command2_, &QPushButton::clicked, this, &HintDialog::answerNo);
}

void HintDialog::showQuestion() { question_->show(); }

void HintDialog::showEvent(QShowEvent* event) {
  shownHintNumber_ = values_.DialogParameter.toInt();
  // Sized once its caller has set the texts, the part shown and the width: sized before, the
  // dialog kept empty strips under its message.
  adjustSize();
  // The wrapped labels need more height the narrower the dialog is, so the height is worked out
  // again for the width that now holds.
  if (layout()->hasHeightForWidth()) resize(width(), layout()->totalHeightForWidth(width()));
  QDialog::showEvent(event);
}

void HintDialog::mouseMoveEvent(QMouseEvent* event) {
  MausUnbewegt_ = false;
  QDialog::mouseMoveEvent(event);
}

bool HintDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* press = static_cast<QMouseEvent*>(event);
      // Qt can turn a touch into a mouse press. Such a press still counts as touch, either by its
      // synthesized source or by the device it came from; otherwise it would overwrite the Touch
      // noted at `TouchBegin`.
      const bool fromTouch =
          press->source() != Qt::MouseEventNotSynthesized ||
          (press->pointingDevice() != nullptr &&
           press->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen);
      lastPress_ = fromTouch ? PressSource::Touch : PressSource::Mouse;
      break;
    }
    case QEvent::TouchBegin:
      lastPress_ = PressSource::Touch;
      break;
    case QEvent::KeyPress:
      lastPress_ = PressSource::Keyboard;
      break;
    default:
      break;
  }
  // The event is only observed and goes on to the button, which still has to turn it into a click.
  return QDialog::eventFilter(watched, event);
}

int HintDialog::hintNumber() const { return shownHintNumber_.value_or(values_.DialogParameter.toInt()); }

void HintDialog::detectTouchScreen() {
  // A keyboard answer says nothing about the pointer and never counts, even when the mouse has not
  // moved.
  const bool pointedWithoutMoving =
      lastPress_ == PressSource::Touch || (lastPress_ == PressSource::Mouse && MausUnbewegt_);
  if (pointedWithoutMoving && firstStart() &&
      kTouchScreenCheck < values_.settings.EinstCheck.size()) {
    values_.settings.EinstCheck[kTouchScreenCheck] = true;
  }
}

void HintDialog::answerYes() {
  const int hint = hintNumber();
  if (hint > 0) {
    // The hint number is also the index of the check setting, so it is compared with the list's
    // size first: hint 250 needs at least 251 entries.
    if (check1_->isChecked() && hint < values_.settings.EinstCheck.size()) {
      values_.settings.EinstCheck[hint] = true;
    }
    detectTouchScreen();
  }
  // Forgets the press, so that a later answer given without one is not taken for a touch or a
  // mouse click.
  lastPress_ = PressSource::Keyboard;
  accept();
}

// A ticked box has no effect here; only "Ja" stores it. Closing the window or pressing Escape goes
// straight to `reject` and does none of this.
void HintDialog::answerNo() {
  const int hint = hintNumber();
  if (hint > 0) {
    // Declining the speed-camera notice removes the speed-camera POIs at the next POI query.
    if (hint == kSpeedCameraHint) {
      const QString poiFolder = values_.ProgrammPfad + QStringLiteral("/POI");
      // The folder may not exist yet, and the INI file is written into it next.
      QDir().mkpath(poiFolder);
      INISchreiben(poiFolder + QStringLiteral("/POI_Settings.ini"), QStringLiteral("DANGER"),
                   QStringLiteral("DelPOIinTab"), QStringLiteral("1"));
    }
    detectTouchScreen();
  } else {
    values_.DialogParameter = 1;
  }
  lastPress_ = PressSource::Keyboard;
  reject();
}

// Has to be called before the dialog is shown, since `showEvent` takes its size from the texts,
// font and width set here.
void prepareNotice(HintDialog& dialog, const LanguageTexts& texts, const QString& message,
                   int messagePointSize, const QString& title) {
  const auto caption = [&](QPushButton& button, int key) {
    // A language without this button text leaves the caption the button already has.
    if (!texts.ButtonTexte[key].isEmpty()) button.setText(texts.ButtonTexte[key]);
  };
  dialog.Check1().setText(texts.text(164, kMessageColumn));
  caption(dialog.Command1(), 2);
  caption(dialog.Command2(), 3);
  QFont font = dialog.Label1().font();
  font.setPointSize(messagePointSize);
  font.setBold(false);
  dialog.Label1().setFont(font);
  dialog.Label1().setText(message);
  dialog.Label2().setText(texts.text(168, kMessageColumn));
  dialog.setWindowTitle(title);
  dialog.showQuestion();
  // Fixes the width only; the height follows from the wrapped message when the dialog shows.
  dialog.setFixedWidth(kNoticeWidth);
}

}  // namespace korvian

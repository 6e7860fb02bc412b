/*
 * Builds the about box once and gives it its texts, size and place again each time it is shown.
 * The constructor lays out the widgets with design texts; activate, run from showEvent, has
 * beschriften put in the current language, then sizes the box and centres it over the window's
 * instrument area. A language switch, arriving as a custom event, refreshes texts and size only.
 * The Info button runs the intro-page callback with a main-window timer paused.
 */
#include "main/shell/start_end/about_box.h"

#include "main/shell/languages/language_switch_event.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/program_version.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvian {
namespace {

constexpr int kInfoMenuItem = 6;
constexpr int kCloseButtonText = 4;

QFrame* separatorLine() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// The window is the Qt parent, so it deletes the box; `templates` is kept by reference and must
// outlive the box.
AboutBox::AboutBox(GPSWindow& window, const TemplateEnvironment& templates,
                   std::function<void()> showIntroPages)
    : QDialog(&window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      window_(window),
      templates_(templates),
      showIntroPages_(std::move(showIntroPages)) {
  setWindowTitle(QStringLiteral("Programm - Info"));
  setWindowIcon(window.windowIcon());
  auto* picture = new QLabel;
  picture->setObjectName(QStringLiteral("picIcon"));
  picture->setPixmap(programPicture(64));
  picture->setAlignment(Qt::AlignTop);

  frame_ = new QGroupBox;
  title_ = new QLabel(QStringLiteral("Titel der Anwendung"));
  QFont titleFont = title_->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  titleFont.setBold(true);
  title_->setFont(titleFont);
  systemInformation_ = new QLabel;
  systemInformation_->setWordWrap(true);
  auto* frameLayout = new QVBoxLayout(frame_);
  frameLayout->addWidget(title_);
  frameLayout->addWidget(systemInformation_);

  disclaimer_ = new QLabel(QStringLiteral(
      "Wir haften für keine Schäden die durch das benutzen des Programms entstehen. Für die "
      "Richtigkeit der Informationen wird keine Gewähr übernommen."));
  disclaimer_->setWordWrap(true);

  close_ = new QPushButton(QStringLiteral("&Schliessen"));
  close_->setDefault(true);
  info_ = new QPushButton(QStringLiteral("&Info"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(info_);
  buttons->addWidget(close_);

  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addWidget(frame_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(separatorLine());
  layout->addWidget(disclaimer_);
  layout->addWidget(separatorLine());
  layout->addLayout(buttons);
  setMinimumWidth(420);

  connect(close_, &QPushButton::clicked, this, &QDialog::close);
  connect(info_, &QPushButton::clicked, this, &AboutBox::showInfo);
}

void AboutBox::setSystemInformation(const QString& text) { systemInformation_->setText(text); }

void AboutBox::showEvent(QShowEvent* event) {
  activate();
  QDialog::showEvent(event);
}

void AboutBox::customEvent(QEvent* event) {
  if (event->type() == languageSwitchedEvent()) {
    beschriften();
    // The box is resized but not moved, so it stays where the user put it.
    adjustSize();
  }
  QDialog::customEvent(event);
}

void AboutBox::activate() {
  beschriften();
  // Sized once the texts stand: sized before, the box kept empty strips or cut the system line.
  adjustSize();
  // The area's geometry is taken relative to the window, so the window's screen position is added.
  // rect() has its final size only because adjustSize ran before. An area of 800 x 600 at screen
  // position (100, 80) has its centre at (499, 379); a box of 420 x 300 then goes to (290, 230).
  const QRect inner = window_.instrumentArea().geometry().translated(window_.geometry().topLeft());
  move(inner.center() - rect().center());
}

void AboutBox::beschriften() {
  const LanguageTexts& texts = window_.values().texts;
  // Without the menu entry the button keeps the caption it had.
  if (const QAction* info = window_.menus().item(MenuArray::Minfo, kInfoMenuItem)) {
    info_->setText(info->text());
  }
  close_->setText(texts.ButtonTexte[kCloseButtonText]);
  setWindowTitle(SystemAPI::TextVorlage(templates_, texts.text(100, kTextColumn)));
  frame_->setTitle(texts.text(101, kTextColumn));
  disclaimer_->setText(SystemAPI::TextVorlage(templates_, texts.text(102, kTextColumn)));
  title_->setText(window_.values().ProgrammName + QStringLiteral(" ") +
                  storedVersionText(kProgramVersion));
}

void AboutBox::showInfo() {
  QTimer& housekeeping = window_.timer(MainTimer::SplitterTimer);
  // Remembered so that a timer that was already stopped is not started afterwards; start() without
  // an argument keeps the interval.
  const bool running = housekeeping.isActive();
  housekeeping.stop();
  // Cleared before the callback runs, so the pages already find 0.
  window_.values().DialogParameter = 0;
  if (showIntroPages_) showIntroPages_();
  if (running) housekeeping.start();
}

}  // namespace korvian

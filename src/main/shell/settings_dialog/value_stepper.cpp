/*
 * Couples one scroll bar to whichever value box was attached last. Bar and wheel moves run through
 * the bar's valueChanged signal into barMoved, which writes the position as text into the box
 * named by tag_; arrow keys change the box text and pull the bar along. While tag_ is -1, bar
 * changes write to no box.
 */
#include "main/shell/settings_dialog/value_stepper.h"

#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"

#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace korvian {

std::optional<double> valueBoxNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  double number = QLocale().toDouble(trimmed, &ok);
  if (ok) return number;
  QString pointed = trimmed;
  // Only a text the locale rejected gets here, so "1,5" under an English locale becomes "1.5".
  if (pointed.count(QLatin1Char(',')) == 1 && !pointed.contains(QLatin1Char('.'))) {
    pointed.replace(QLatin1Char(','), QLatin1Char('.'));
  }
  number = QLocale::c().toDouble(pointed, &ok);
  if (ok) return number;
  return std::nullopt;
}

ValueStepper::ValueStepper(QScrollBar& bar, std::function<QLineEdit*(int)> box)
    : QObject(&bar), bar_(bar), box_(std::move(box)) {
  bar_.setInvertedAppearance(true);
  bar_.setInvertedControls(false);
  bar_.setEnabled(false);
  connect(&bar_, &QScrollBar::valueChanged, this, &ValueStepper::barMoved);
}

ValueBounds ValueStepper::bounds(int value) const {
  const auto found = bounds_.find(value);
  return found == bounds_.end() ? ValueBounds{} : found->second;
}

void ValueStepper::attach(int value) {
  QLineEdit* box = box_(value);
  if (box == nullptr) return;
  // setRange and setValue below can emit valueChanged; with no tag, barMoved leaves the box text
  // as typed even where the bar clips the number.
  tag_ = -1;
  const ValueBounds range = bounds(value);
  const int top = CLng(range.upper);
  const int bottom = CLng(range.lower);
  bar_.setRange(std::min(top, bottom), std::max(top, bottom));
  // Bounds of 0 and 100 give a page step of 5; reversed bounds give a negative number, hence
  // std::abs.
  const int largeChange = CLng((range.upper - range.lower) / 20.0);
  bar_.setPageStep(std::abs(largeChange));
  if (const auto number = valueBoxNumber(box->text())) bar_.setValue(CLng(*number));
  tag_ = value;
  bar_.setEnabled(true);
}

void ValueStepper::disable() { bar_.setEnabled(false); }

bool ValueStepper::wheel(int delta) {
  if (!bar_.isEnabled() || tag_ < 0) return false;
  const int step = bar_.pageStep();
  const int moved = delta < 0 ? bar_.value() - step : bar_.value() + step;
  bar_.setValue(std::clamp(moved, bar_.minimum(), bar_.maximum()));
  return true;
}

bool ValueStepper::arrowKey(int value, int key) {
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  QLineEdit* box = box_(value);
  if (box == nullptr) return false;
  const auto number = valueBoxNumber(box->text());
  if (!number) return false;
  const double stepped = *number + (key == Qt::Key_Up ? 1 : -1);
  if (bar_.minimum() <= stepped && stepped <= bar_.maximum()) bar_.setValue(CLng(stepped));
  const bool whole = stepped == std::floor(stepped);
  // Written after the bar has moved, because barMoved may have put the rounded position in this
  // box: 2.5 plus 1 moves the bar to CLng(3.5) = 4, but the box must end on 3.5.
  box->setText(whole ? QString::number(static_cast<qint64>(stepped))
                     : Format(stepped, QStringLiteral("0.0##"), QLocale()));
  return true;
}

void ValueStepper::barMoved(int position) {
  if (!bar_.isEnabled() || tag_ < 0) return;
  if (QLineEdit* box = box_(tag_)) box->setText(QString::number(position));
}

}  // namespace korvian

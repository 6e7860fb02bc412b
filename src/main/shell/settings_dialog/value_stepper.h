#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <optional>

class QLineEdit;
class QScrollBar;

namespace korvian {

// Lower and upper bound of a value box ([Min_Werte] and [Max_Werte]); both 0 when none given.
struct ValueBounds {
  float lower = 0;
  float upper = 0;
};

// The number a value box holds: the locale's form, else a point or a single comma as the
// decimal separator; nothing for a text that is no number.
std::optional<double> valueBoxNumber(const QString& text);

// The settings dialog's scroll bar `VScroll`, which steps the value box that had the focus
// last. The top of the bar is the largest value; a value without bounds gets the range 0..0, in
// which the bar and the wheel change nothing.
class ValueStepper : public QObject {
 public:
  // `box` answers the value box of a number.
  ValueStepper(QScrollBar& bar, std::function<QLineEdit*(int)> box);

  void setBounds(int value, ValueBounds bounds) { bounds_[value] = bounds; }
  ValueBounds bounds(int value) const;

  // The bar takes the bounds and the number of value box `value` and steps that box.
  void attach(int value);
  // The bar is disabled (another kind of control has the focus).
  void disable();
  // The bar steps no box any more.
  void detach() { tag_ = -1; }
  // The value box the bar steps (`VScroll.Tag`), -1 for none.
  int tag() const { return tag_; }

  // One wheel notch up (positive) or down moves the bar by its large change, within its
  // range; false when the bar steps no box.
  bool wheel(int delta);
  // Up or Down in value box `value`: a numeric text goes up or down by 1, written even outside
  // the bounds; false for other keys and for a text that is no number.
  bool arrowKey(int value, int key);

 private:
  void barMoved(int position);

  QScrollBar& bar_;
  std::function<QLineEdit*(int)> box_;
  std::map<int, ValueBounds> bounds_;
  int tag_ = -1;
};

}  // namespace korvian

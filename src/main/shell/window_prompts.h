#pragma once

#include <QString>

class QWidget;

namespace korvian {

// Every message box of the main window goes through this interface; tests record the boxes.
class WindowPrompts {
 public:
  enum class Icon { Information, Critical };
  virtual ~WindowPrompts() = default;
  virtual void message(Icon icon, const QString& title, const QString& text) = 0;
  // A box with Yes and No; true for Yes.
  virtual bool askYesNo(const QString& title, const QString& question) = 0;
};

// The real boxes over the main window.
class WidgetPrompts : public WindowPrompts {
 public:
  explicit WidgetPrompts(QWidget* parent) : parent_(parent) {}
  void message(Icon icon, const QString& title, const QString& text) override;
  bool askYesNo(const QString& title, const QString& question) override;

 private:
  QWidget* parent_;
};

}  // namespace korvian

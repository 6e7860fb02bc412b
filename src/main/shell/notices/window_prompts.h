#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace korvian {

// Every message box of the main window goes through this interface; tests record the boxes.
class WindowPrompts {
 public:
  enum class Icon { Information, Warning, Critical };
  virtual ~WindowPrompts() = default;
  virtual void message(Icon icon, const QString& title, const QString& text) = 0;
  // A box with Yes and No; true for Yes.
  virtual bool askYesNo(const QString& title, const QString& question) = 0;
  // File dialogs with a filter of the form "Name (*.a,*.b)|*.a;*.b": the chosen path, none on
  // cancel. Prompts without dialogs answer as cancelled.
  virtual std::optional<QString> saveFileName(const QString& proposal, const QString& filter,
                                              const QString& folder);
  virtual std::optional<QString> openFileName(const QString& filter, const QString& folder);
  // The font and colour dialogs preset with the current choice: the new one, none on cancel.
  virtual std::optional<QFont> chooseFont(const QFont& current);
  virtual std::optional<QColor> chooseColour(const QColor& current);
};

struct LanguageTexts;

// The real boxes over the window the user works in (window_in_use.h), the main window `parent`
// when none is. With `texts`, Yes and No take the language's captions
// ([Buttons] 2 and 3).
class WidgetPrompts : public WindowPrompts {
 public:
  explicit WidgetPrompts(QWidget* parent, const LanguageTexts* texts = nullptr)
      : parent_(parent), texts_(texts) {}
  void message(Icon icon, const QString& title, const QString& text) override;
  bool askYesNo(const QString& title, const QString& question) override;
  std::optional<QString> saveFileName(const QString& proposal, const QString& filter,
                                      const QString& folder) override;
  std::optional<QString> openFileName(const QString& filter, const QString& folder) override;
  std::optional<QFont> chooseFont(const QFont& current) override;
  std::optional<QColor> chooseColour(const QColor& current) override;

 private:
  QWidget* parent_;
  const LanguageTexts* texts_;
};

}  // namespace korvian

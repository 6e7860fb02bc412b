/*
 * Replaces the dialogs of the main window in tests, so that nothing waits for a user. Each call
 * adds one line to `boxes`, a kind followed by its details with "|" between them, and returns at
 * once with the answer the test has set.
 */
#pragma once

#include "main/shell/notices/window_prompts.h"

#include <QStringList>

namespace korvian::testing {

// Records every box of the main window; a question is answered with `answerYes`.
class RecordingPrompts : public WindowPrompts {
 public:
  // A warning with title "GPS" and text "No fix" becomes "warning|GPS|No fix"; an icon other than
  // Critical or Warning is noted as "info".
  void message(Icon icon, const QString& title, const QString& text) override {
    const char* kind = icon == Icon::Critical  ? "critical|"
                       : icon == Icon::Warning ? "warning|"
                                               : "info|";
    boxes.append(QString::fromLatin1(kind) + title + "|" + text);
  }
  bool askYesNo(const QString& title, const QString& question) override {
    boxes.append("question|" + title + "|" + question);
    return answerYes;
  }
  std::optional<QString> saveFileName(const QString& proposal, const QString& filter,
                                      const QString& folder) override {
    boxes.append("save|" + proposal + "|" + filter + "|" + folder);
    return fileAnswer;
  }
  std::optional<QString> openFileName(const QString& filter, const QString& folder) override {
    boxes.append("open|" + filter + "|" + folder);
    return fileAnswer;
  }

  // Notes the family alone, so a test can't tell from the line which size or style was offered.
  std::optional<QFont> chooseFont(const QFont& current) override {
    boxes.append("font|" + current.family());
    return fontAnswer;
  }
  // The colour is noted in the "#rrggbb" form of QColor::name(), so pure red gives
  // "colour|#ff0000".
  std::optional<QColor> chooseColour(const QColor& current) override {
    boxes.append("colour|" + current.name());
    return colourAnswer;
  }

  QStringList boxes;
  bool answerYes = true;
  std::optional<QString> fileAnswer;  // none: the dialogs are cancelled
  std::optional<QFont> fontAnswer;
  std::optional<QColor> colourAnswer;
};

}  // namespace korvian::testing

/*
 * Shows the program's messages, questions and file, font and colour dialogs with Qt's ready-made
 * ones. Each WidgetPrompts call first takes the window in use as parent, with parent_ as the
 * fallback, then blocks until the user has closed the box. Filters are turned into Qt's form on
 * the way in, and on the way out a cancel becomes nullopt.
 */
#include "main/shell/notices/window_prompts.h"

#include "main/shell/languages/language_texts.h"
#include "main/shell/notices/window_in_use.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace korvian {

namespace {

constexpr int kYesCaption = 2;  // [Buttons]
constexpr int kNoCaption = 3;

// "Log (*.log,*.txt,*.*)|*.log;*.txt;*.*" -> "Log (*.log *.txt *)"; several pairs of name and
// patterns become several filters.
QString qtFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // Names and patterns alternate, so the loop steps by two; a last name without patterns is
  // dropped, and an empty filter gives an empty string.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString name = parts[i].section(u'(', 0, 0).trimmed();
    QStringList muster = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    // As a wildcard "*.*" asks for a dot in the name, while "*" also shows a file such as README.
    muster.replaceInStrings(QStringLiteral("*.*"), QStringLiteral("*"));
    filters.append(name + QStringLiteral(" (") + muster.join(u' ') + u')');
  }
  return filters.join(QStringLiteral(";;"));
}

// Qt's file dialogs report a cancel as an empty path.
std::optional<QString> gewaehlt(const QString& pfad) {
  return pfad.isEmpty() ? std::nullopt : std::optional<QString>(pfad);
}

}  // namespace

std::optional<QString> WindowPrompts::saveFileName(const QString&, const QString&, const QString&) {
  return std::nullopt;
}

std::optional<QString> WindowPrompts::openFileName(const QString&, const QString&) {
  return std::nullopt;
}

std::optional<QFont> WindowPrompts::chooseFont(const QFont&) { return std::nullopt; }

std::optional<QColor> WindowPrompts::chooseColour(const QColor&) { return std::nullopt; }

// Every box and dialog opens over the window the user works in: one over the main window would
// bring the main window in front of that window.
void WidgetPrompts::message(Icon icon, const QString& title, const QString& text) {
  // This object has to outlive the box: its destructor raises and activates the window again,
  // which must come after the user has closed the box.
  const BoxParent over(parent_);
  if (icon == Icon::Critical) {
    QMessageBox::critical(over.get(), title, text);
  } else if (icon == Icon::Warning) {
    QMessageBox::warning(over.get(), title, text);
  } else {
    QMessageBox::information(over.get(), title, text);
  }
}

bool WidgetPrompts::askYesNo(const QString& title, const QString& question) {
  const BoxParent over(parent_);
  QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, over.get());
  if (texts_ != nullptr) {
    for (const auto& [button, key] : {std::pair{QMessageBox::Yes, kYesCaption}, std::pair{QMessageBox::No, kNoCaption}}) {
      // An empty entry leaves Qt's own caption. Only the text changes, so the answer still goes by
      // the standard button.
      if (!texts_->ButtonTexte[key].isEmpty()) box.button(button)->setText(texts_->ButtonTexte[key]);
    }
  }
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> WidgetPrompts::saveFileName(const QString& proposal, const QString& filter,
                                                   const QString& folder) {
  const BoxParent over(parent_);
  // The joined path presets both folder and name; filePath returns an absolute proposal as it is,
  // and the folder then has no effect.
  return gewaehlt(QFileDialog::getSaveFileName(over.get(), QString(), QDir(folder).filePath(proposal),
                                               qtFilter(filter)));
}

std::optional<QString> WidgetPrompts::openFileName(const QString& filter, const QString& folder) {
  const BoxParent over(parent_);
  return gewaehlt(QFileDialog::getOpenFileName(over.get(), QString(), folder, qtFilter(filter)));
}

std::optional<QFont> WidgetPrompts::chooseFont(const QFont& current) {
  bool chosen = false;
  const BoxParent over(parent_);
  const QFont font = QFontDialog::getFont(&chosen, current, over.get());
  // After a cancel getFont still returns a font, so only the flag tells a choice from a cancel.
  return chosen ? std::optional<QFont>(font) : std::nullopt;
}

std::optional<QColor> WidgetPrompts::chooseColour(const QColor& current) {
  const BoxParent over(parent_);
  const QColor colour = QColorDialog::getColor(current, over.get());
  // A cancelled colour dialog returns an invalid colour, so no flag is needed here.
  return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

}  // namespace korvian

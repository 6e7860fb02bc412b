/*
 * Replaces what the settings dialog reaches outside itself: the program's parts, the text
 * templates and the choosers for colours, fonts and files. A test prepares answers and callbacks
 * in public members, works the dialog, and then reads the recorded calls and start values. No
 * chooser opens a window, so nothing waits for a user.
 */
#pragma once

#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/hint_dialog.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "main/shell/settings_dialog/settings_pickers.h"

#include <QStringList>

#include <functional>

namespace korvian::testing {

// Templates with the program name "Korvian" and nothing else.
class PlainTemplates final : public TemplateEnvironment {
 public:
  // Keeps a reference to the texts, which must therefore outlive the object.
  explicit PlainTemplates(const LanguageTexts& texts) : texts_(texts) {}
  QString programName() const override { return QStringLiteral("Korvian"); }
  const LanguageTexts& texts() const override { return texts_; }
  bool milesPerHour() const override { return false; }
  TripValues tripValues() const override { return {}; }
  // An invalid time and empty trip values keep the results independent of the clock and of any
  // drive.
  QDateTime now() const override { return {}; }
  std::optional<QDateTime> drivingStart() const override { return std::nullopt; }

 private:
  const LanguageTexts& texts_;
};

// Records the calls of the settings dialog; `EinstUmsetzen` runs `applied` when set. A hint
// is answered by `answerHint` (nothing: the dialog is left unanswered).
class FakeSettingsDialogParts final : public SettingsDialogParts {
 public:
  explicit FakeSettingsDialogParts(const LanguageTexts& texts) : templates_(texts) {}

  void EmbView(bool on) override { calls.append(on ? "EmbView(1)" : "EmbView(0)"); }
  void EinstUmsetzen() override {
    // Recorded before `applied` runs, so calls made from the callback come later in the list.
    calls.append("EinstUmsetzen");
    if (applied) applied();
  }
  void StarteMenu() override { calls.append("StarteMenu"); }
  bool gpsLoopRunning() const override { return loopRunning; }
  double totalKilometres() const override { return kilometres; }
  // Changes the value that totalKilometres returns, so a test can read back what the dialog
  // stored; this leaves no entry in `calls`.
  void setTotalKilometres(double value) override { kilometres = value; }
  bool alternativeDesignActive() const override { return false; }
  void testDimming() override { calls.append("testDimming"); }
  const TemplateEnvironment& templates() const override { return templates_; }
  void showHint(HintDialog& dialog) override {
    calls.append("showHint");
    // The callback gets the dialog itself and can act on it as the user would, before showHint
    // returns.
    if (answerHint) answerHint(dialog);
  }

  QStringList calls;
  std::function<void()> applied;
  std::function<void(HintDialog&)> answerHint;
  bool loopRunning = false;
  double kilometres = 1234.5;

 private:
  PlainTemplates templates_;
};

// Answers every chooser with the prepared answer and remembers what it was started with.
class FakeSettingsPickers final : public SettingsPickers {
 public:
  std::optional<QColor> chooseColour(QWidget*, const QColor& initial) override {
    // Kept as text, such as "#ff0000" for pure red; each chooser overwrites the same member, so it
    // shows only the latest start.
    startedWith = initial.name();
    return colour;
  }
  std::optional<QFont> chooseFont(QWidget*, const QFont& initial) override {
    startedWith = initial.family();
    return font;
  }
  QString chooseFile(QWidget*, const QString& file, const QString& filter, const QString&,
                     bool executablesOnly) override {
    startedWith = file;
    lastFilter = filter;
    listedExecutablesOnly = executablesOnly;
    // Empty unless the test has set a file, and then returned as it is, unlike in chooseFolder.
    return chosenFile;
  }
  QString chooseFolder(QWidget*, const QString&, const QString& folder) override {
    startedWith = folder;
    // Uses the same prepared answer as chooseFile, but an empty one gives back the folder it was
    // started with, so nothing changes for the dialog.
    return chosenFile.isEmpty() ? folder : chosenFile;
  }

  std::optional<QColor> colour;
  std::optional<QFont> font;
  QString chosenFile;
  QString startedWith;
  QString lastFilter;
  bool listedExecutablesOnly = false;
};

}  // namespace korvian::testing

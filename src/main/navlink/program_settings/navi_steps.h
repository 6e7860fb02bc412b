#pragma once

#include "common/run/step_runner.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/notices/window_prompts.h"

#include <functional>

namespace korvian {

// Runs the steps of a writer: a step that fails shows why and the writer goes on with the next.
// Error 75 (no access) shows "No write permission: " and the path, titled "Error"; any other
// error [Messages] 79 titled [Messages] 62 with the error number.
class NaviSchritte {
 public:
  NaviSchritte(const LanguageTexts& texte, WindowPrompts& prompts) : texte_(texte), prompts_(prompts) {}
  // False when the step failed.
  bool operator()(const std::function<void()>& schritt);

 private:
  const LanguageTexts& texte_;
  WindowPrompts& prompts_;
  StepRunner runner_;
};

// The trimmed text of one node of a settings file; empty when the file or the node is missing.
QString xmlWert(const QString& datei, const QString& xpath);

// Sets one node of a settings file; raises error 75 with the path when the file cannot be read,
// parsed or saved, and the errors of SystemAPI::XMLSchreiben.
void xmlSetzen(const QString& datei, const QString& xpath, const QString& text);

// Writes Key=Value into a section of an INI or registry-export file and reads it back; raises
// error 75 with the path when the value did not arrive (INISchreiben itself stays silent).
void iniSetzen(const QString& datei, const QString& abschnitt, const QString& schluessel, const QString& wert);

}  // namespace korvian

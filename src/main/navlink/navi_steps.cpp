/*
 * Runs a writer's steps so that an error turns into a message box and a false result. xmlSetzen
 * fits in by throwing error 75 for a failed write, which the runner shows as missing write
 * permission.
 */
#include "main/navlink/navi_steps.h"

#include "common/vb_error.h"
#include "platform/xml_access.h"

namespace korvian {

bool NaviSchritte::operator()(const std::function<void()>& schritt) {
  // Removes the error of an earlier step, as one runner serves several steps.
  runner_.clearError();
  if (runner_.run(schritt)) return true;
  if (runner_.lastError() == 75) {
    prompts_.message(WindowPrompts::Icon::Critical, QStringLiteral("Error"),
                     QStringLiteral("No write permission: ") + runner_.lastErrorDescription());
  } else {
    prompts_.message(WindowPrompts::Icon::Critical,
                     texte_.text(62, kMessageColumn) + QStringLiteral(" (") +
                         QString::number(runner_.lastError()) + u')',
                     texte_.text(79, kMessageColumn));
  }
  return false;
}

void xmlSetzen(const QString& datei, const QString& xpath, const QString& text) {
  if (!SystemAPI::XMLSchreiben(datei, xpath, text)) throw VbError(75, datei, QStringLiteral("XMLSchreiben"));
}

}  // namespace korvian

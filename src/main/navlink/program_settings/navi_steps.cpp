/*
 * Lets a writer run its changes as steps whose failures end in a message box and a false result.
 * xmlSetzen and iniSetzen raise error 75 with the file's path, which NaviSchritte shows as missing
 * write permission; xmlWert turns a VbError into an empty text instead.
 */
#include "main/navlink/program_settings/navi_steps.h"

#include "common/files/ini_file.h"
#include "common/vb/vb_error.h"
#include "platform/formats/xml_access.h"

namespace korvian {

bool NaviSchritte::operator()(const std::function<void()>& schritt) {
  // The runner is kept from step to step, so the error of an earlier step is cleared before the
  // next one runs.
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

QString xmlWert(const QString& datei, const QString& xpath) {
  try {
    const QString text = SystemAPI::XMLLesen(datei, xpath);
    // "X" is taken as no value, the same result as a VbError gives.
    return text == u"X" ? QString() : text.trimmed();
  } catch (const VbError&) {
    return {};
  }
}

void xmlSetzen(const QString& datei, const QString& xpath, const QString& text) {
  if (!SystemAPI::XMLSchreiben(datei, xpath, text)) throw VbError(75, datei, QStringLiteral("XMLSchreiben"));
}

void iniSetzen(const QString& datei, const QString& abschnitt, const QString& schluessel, const QString& wert) {
  INISchreiben(datei, abschnitt, schluessel, wert);
  // The reader drops one pair of enclosing quotes and the blanks around.
  QString erwartet = wert.trimmed();
  if (erwartet.size() >= 2 && erwartet.front() == u'"' && erwartet.back() == u'"') erwartet = erwartet.mid(1, erwartet.size() - 2);
  // The control character as default tells a missing key from an empty value: when "" was to be
  // written and the key is absent, the comparison still fails.
  if (SystemAPI::INILesen(datei, abschnitt, schluessel, QStringLiteral("\x01")) != erwartet) {
    throw VbError(75, datei, QStringLiteral("INISchreiben"));
  }
}

}  // namespace korvian

/*
 * Turns an update file into the text to offer: the version alone decides whether there is an
 * offer, and only then is the text of the language read.
 */
#include "main/shell/internet/update_offer.h"

#include "common/files/ini_file.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"

namespace korvian {

std::optional<QString> updateOffer(const QString& updateFile, const QString& language,
                                   double ownVersion) {
  const QString section = QStringLiteral("Version");
  double newest = 0;
  try {
    newest = Val(
        SystemAPI::INILesen(updateFile, section, QStringLiteral("Version"), QStringLiteral("0")));
  } catch (const VbError&) {
    // The file comes from the web: a version beyond any number is no version.
    return std::nullopt;
  }
  // Equal versions offer nothing.
  if (!(newest > ownVersion)) return std::nullopt;
  // The added "µ" gives the closing line break: "Neu" becomes "Neu\r\n", a missing text "-\r\n".
  return SystemAPI::Zeilenumbrueche(
      SystemAPI::INILesen(updateFile, section, language, QStringLiteral("-")) +
      QStringLiteral("µ"));
}

QString updateLanguage(const QString& sprachName) {
  return sprachName == QLatin1String("german") ? sprachName : QStringLiteral("english");
}

}  // namespace korvian

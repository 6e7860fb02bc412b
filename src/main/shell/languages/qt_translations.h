#pragma once

#include <QLocale>
#include <QString>

namespace korvian {

// The folder of Qt's own translations (qtbase_<language>.qm) as Qt was installed.
QString qtTranslationsFolder();

// Qt's own texts (file dialogs, the standard buttons of message boxes) in the language of the
// interface: `languageName` is the language file's [General] Language ("german", "english").
// The translations loaded before are dropped first; a language that Qt has no translations for
// in `folder`, or a folder without them, leaves Qt's English. True when translations were loaded.
bool useQtTranslations(const QString& languageName, const QString& folder = qtTranslationsFolder());

// The locale of the interface's language (month names and date forms follow it); the default
// locale for a language Qt does not know.
QLocale interfaceLocale(const QString& languageName);

}  // namespace korvian

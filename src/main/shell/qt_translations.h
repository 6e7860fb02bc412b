#pragma once

#include <QString>

namespace korvian {

// The folder of Qt's own translations (qtbase_<language>.qm) as Qt was installed.
QString qtTranslationsFolder();

// Qt's own texts (file dialogs, the standard buttons of message boxes) in the language of the
// interface: `languageName` is the language file's [General] Language ("german", "english").
// The translations loaded before are dropped first; a language that Qt has no translations for
// in `folder`, or a folder without them, leaves Qt's English. True when translations were loaded.
bool useQtTranslations(const QString& languageName, const QString& folder = qtTranslationsFolder());

}  // namespace korvian

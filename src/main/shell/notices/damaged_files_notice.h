#pragma once

#include "common/files/damaged_files.h"
#include "main/shell/languages/language_texts.h"

#include <QList>
#include <QString>

namespace korvian {

// The notice that names the damaged settings files, one line each, from the language file's
// messages 150 (with the copy the damaged bytes were kept as) and 151 (left in place), in
// English where the language file has none; empty when there is none.
QString damagedFilesNotice(const QList<DamagedFile>& files, const LanguageTexts& texts);

}  // namespace korvian

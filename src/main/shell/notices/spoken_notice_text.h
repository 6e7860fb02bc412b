#pragma once

#include <QString>

namespace korvian {

// The text the voice speaks for a notice: in German the unit abbreviations become words
// (" sek", " min", and from OS class 8 on " h"), and " 0 h und" is left out.
QString gesprochenerText(const QString& hinweis, bool deutsch, int osKlasse);

}  // namespace korvian

/*
 * Swaps each acute accent for an apostrophe in its own copy of the name.
 */
#include "main/mapwindow/vector_drawing/strassen_apostroph.h"

namespace korvian {

QString mitApostroph(QString name) { return name.replace(QChar(u'\u00B4'), QChar(u'\'')); }

}  // namespace korvian

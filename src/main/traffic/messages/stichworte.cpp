/*
 * Looks for each word as a plain substring, so parts of longer words count, and stops at the first
 * hit.
 */
#include "main/traffic/messages/stichworte.h"

namespace korvian {

bool enthaeltEines(const QString& text, std::initializer_list<const char*> woerter) {
  for (const char* wort : woerter) {
    if (text.contains(QString::fromUtf8(wort))) return true;
  }
  return false;
}

}  // namespace korvian

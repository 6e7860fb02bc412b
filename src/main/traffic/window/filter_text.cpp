/*
 * Splits a title filter into words and tests titles against them, ignoring case.
 */
#include "main/traffic/window/filter_text.h"

namespace korvian {

QStringList FilterWoerter(const QString& filterText) {
  QStringList woerter = filterText.split(QLatin1Char(' '));
  // "A7 " splits into "A7" and "", so the lost space goes back onto the first word.
  if (woerter.size() >= 2 && woerter[1].isEmpty()) woerter[0] += QLatin1Char(' ');
  return woerter;
}

bool FilterPasst(const QStringList& woerter, const QString& titel) {
  const QString gross = titel.toUpper();
  for (const QString& wort : woerter) {
    if (!gross.contains(wort.toUpper())) return false;
  }
  return true;
}

}  // namespace korvian

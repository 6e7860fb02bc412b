#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

// The words of a filter text: split at single spaces; a text of one word and a trailing space
// keeps that space on the word ("Stau " matches only where a space follows "Stau").
QStringList FilterWoerter(const QString& filterText);

// Whether every word, upper-cased, occurs in the upper-cased title (an empty word always does).
bool FilterPasst(const QStringList& woerter, const QString& titel);

}  // namespace korvian

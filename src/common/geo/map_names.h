#pragma once

#include <QString>

namespace korvian {

// Stored map names are plain texts or the multi-language form "|" name "|" English name "|"
// local name. A text that begins with "|" but has fewer than four parts counts its missing parts
// as empty.

// The English form: the English name, else the name, else the local name.
QString NameEnglish(const QString& name);

// The display form: the local name (else the name), followed by " (" English ")" when there is
// an English name.
QString NameShow(const QString& name);

// Whether two stored names denote the same object: a common non-empty part of two multi-language
// names, a plain name equal to a part of the other, or two equal plain names. Exact comparison.
bool SameName(const QString& name1, const QString& name2);

}  // namespace korvian

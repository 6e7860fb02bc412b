#pragma once

#include <QString>

#include <initializer_list>

namespace korvian {

// Whether `text` contains one of the words (UTF-8), case-sensitive: the keyword tests of the
// message texts.
bool enthaeltEines(const QString& text, std::initializer_list<const char*> woerter);

}  // namespace korvian

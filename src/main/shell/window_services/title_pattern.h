#pragma once

#include <QStringView>

namespace korvian {

// Whether a window title matches a pattern, character by character with case: "*" any run of
// characters, "?" one character, "#" one digit, "[list]" one character of the list, "[!list]"
// one character not in it; a list may hold ranges ("[a-z]"); an unclosed "[" stands for itself.
// Callers that search without case upper-case both sides first.
bool titleMatches(QStringView title, QStringView pattern);

}  // namespace korvian

#pragma once

#include <QString>

namespace korvian {

// The address a menu item opens: the value of `linkKey` in section [Links] of the program's
// `Update.ini` when it is an http(s) address (the file comes from the maker's server without
// authentication, so a path or another scheme there is never started), else `fallback` when
// that is one; empty when neither is.
QString menuLinkAddress(const QString& programFolder, const QString& linkKey, const QString& fallback);

// Whether a text is a complete http or https address.
bool isWebAddress(const QString& text);

}  // namespace korvian

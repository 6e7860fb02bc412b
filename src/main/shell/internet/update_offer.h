#pragma once

#include <QString>

#include <optional>

namespace korvian {

// The offer of the maker's `Update.ini`: when its [Version] Version (a number with ".", missing
// 0) is above ownVersion, the offer text of the update language ("german" or "english"; "-"
// when missing) with each "µ" turned into a line break and one line break after it. A version
// too large for a number offers nothing.
std::optional<QString> updateOffer(const QString& updateFile, const QString& language,
                                   double ownVersion);

// The update texts come in German and English only: "german" stays, every other language
// reads the English ones.
QString updateLanguage(const QString& sprachName);

}  // namespace korvian

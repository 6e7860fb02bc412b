#pragma once

#include <QString>

namespace korvian {

// Whether a text holds HTML markup: an element tag ("<a href=...>", "</b>", "<br/>").
bool looksLikeHtml(const QString& text);

// The text a reader sees of an HTML fragment: tags dropped (the content of script and style
// elements too), character references decoded, every run of white space (line and block breaks
// included) one blank, no blanks at the ends. Nothing is fetched and no document is built.
QString htmlText(const QString& html);

}  // namespace korvian

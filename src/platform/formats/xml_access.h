#pragma once

#include <QString>

// Reading and writing the text of one node of an XML file (settings files of outside programs).
// Files load without validation and without external entities.
namespace korvian::SystemAPI {

// The text of the node the XPath selects from the document element (for an element, all text
// below it; for an attribute, its value); "X" when the file cannot be read or parsed. Raises
// VbError 91 when no node matches and VbError 5 for an invalid XPath.
QString XMLLesen(const QString& datei, const QString& xpath);

// Sets the text of the node the XPath selects and saves the file atomically in its encoding.
// True when the node was set and the file saved; false when the file cannot be read, parsed or
// saved. Raises like XMLLesen when no node matches or the XPath is invalid.
bool XMLSchreiben(const QString& datei, const QString& xpath, const QString& text);

}  // namespace korvian::SystemAPI

#pragma once

#include <QString>

#include <cstdint>

// Version texts of program files. Only Windows program files (PE images, such as navigation
// programs under the compatibility prefix) carry a version resource; other files give "".
namespace korvian::SystemAPI {

// "major.minor(00)." and then the low word pair formatted "0000" when it is 0 or below (as a
// signed number), else "build(00).revision(00)": 4.1 build 5 revision 25 gives "4.01.05.25",
// 4.1 with build and revision 0 gives "4.01.0000".
QString versionsText(std::uint32_t versionMS, std::uint32_t versionLS);

// The file version of the file's fixed version block; "" without one.
QString DateiVersion(const QString& datei);

// The FileDescription of the file's first translation; "" for an empty name, a file without
// version resource or translation, or without that text.
QString DateiBeschreibung(const QString& datei);

}  // namespace korvian::SystemAPI

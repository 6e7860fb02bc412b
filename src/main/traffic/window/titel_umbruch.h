#pragma once

#include <QString>

namespace korvian {

// The line break of texts in the message tree.
inline const QString kZeilenumbruch = QStringLiteral("\r\n");

// Breaks a message title into lines: long titles after a ", " near their middle, after
// "zwischen", after a ", " in their first fifth, at " - " and before " in ", each rule from
// its own length on (81, 221, 251, 301, 351 characters of the original title).
QString TitelUmbrechen(const QString& titel);

}  // namespace korvian

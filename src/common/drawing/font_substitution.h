#pragma once

#include <QString>

namespace korvian {

// The installed font family that stands in for a font name: the name itself when installed,
// else its metric twin among the installed fonts (Arial and MS Sans Serif: Liberation Sans,
// Tahoma and Verdana: DejaVu Sans, Courier New: Liberation Mono, Times New Roman: Liberation
// Serif, ...), else the generic sans-serif family. A substitute is never a failure.
QString installedFamilyFor(const QString& fontName);

}  // namespace korvian

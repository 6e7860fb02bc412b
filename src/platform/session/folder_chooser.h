#pragma once

#include <QString>

class QWidget;

namespace korvian::SystemAPI {

// Lets the user choose a folder in the file system, starting at pfad, under the caption titel.
// The chosen folder, or pfad unchanged when the user cancels.
QString OrdnerWaehlen(QWidget* besitzer, const QString& titel, const QString& pfad);

}  // namespace korvian::SystemAPI

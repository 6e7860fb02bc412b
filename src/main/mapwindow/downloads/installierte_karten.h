#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

// The lines of the list "Installed Vector Maps": one per descriptor `<name>.dat` (section
// OSMMap) in the folder, "Date - Name (Import)", an absent Import key read as "Setup".
QStringList installierteKarten(const QString& osmOrdner);

// The one line of an empty list, in the program's language in the year given.
QString keineInstalliertenKarten(bool deutsch, int jahr);

}  // namespace korvian

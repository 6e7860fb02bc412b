#pragma once

#include <QString>

namespace korvian::jet {

// Moves the finished file built to target after syncing it: atomically, and without replacing
// an existing target unless replace is set. Throws JetError.
void placeFinishedFile(const QString& built, const QString& target, bool replace);

}  // namespace korvian::jet

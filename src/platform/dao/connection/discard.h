#pragma once

#include <QString>

namespace korvian::dao {

// Drops what this process has written to the file and not committed yet (every handle on it
// shares one connection) together with a failure kept for it, and skips the checkpoint when the
// file closes: for a file about to be deleted, or one whose writes cannot be stored (a full
// disk). The handles stay open; closing them then raises nothing, now or at the next opening.
void DiscardPendingWrites(const QString& path);

}  // namespace korvian::dao

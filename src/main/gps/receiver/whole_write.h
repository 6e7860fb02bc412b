#pragma once

#include "platform/serial/serial_port.h"

#include <QByteArrayView>

#include <algorithm>

namespace korvian {

// Writes all of `daten` to `port` in the blocks the port layer takes (it writes at most one
// block per call), so that nothing is cut off.
inline void ganzSchreiben(const W32Comms& comms, ComPortRec& port, QByteArrayView daten) {
  for (qsizetype ab = 0; ab < daten.size(); ab += W32Comms::kBlockGroesse) {
    comms.ComSchreiben(port, daten.sliced(ab, std::min(W32Comms::kBlockGroesse, daten.size() - ab)));
  }
}

}  // namespace korvian

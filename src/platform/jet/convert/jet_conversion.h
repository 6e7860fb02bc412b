#pragma once

#include "platform/jet/jet_conversion_result.h"

#include <QString>

namespace korvian::jet {

struct JetConversionOptions {
  QString connect;     // ";PWD=..." for the new file, or empty
  bool replace = false;  // an existing target is replaced only when set
  QString workFolder;  // where the temporary folder goes; default the target's folder
};

// Reads the Jet 3 or Jet 4 file source and writes every user table into the new database-layer
// file target. The file is built in a temporary folder and moved to target only when complete;
// on failure nothing is left behind. Never throws. This is the converter's whole reader of
// outside input, also the entry for fuzzing (no side effects beyond the temporary folder).
JetConversionResult convertJetDatabase(const QString& source, const QString& target,
                                       const JetConversionOptions& options = {});

}  // namespace korvian::jet

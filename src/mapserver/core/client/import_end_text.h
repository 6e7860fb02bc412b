#pragma once

#include <QString>

namespace korvian {

// The text of WorkEnde 2 (StatusTxt at an import's end): the import's summary line and, when it
// failed, a line break ("\r\n") and its errors. A client takes the outcome from this text, not
// from LastError, which the next call on the object may empty before the client's handler runs.
// The summary of a failed import ends in " - Error" where a successful one's ends in " - OK"
// ("Import(Update): 60(0) Cities / 333(0) POIs / 0(0) Ways - Error"): its counts stand, its
// success does not.
QString importEndText(const QString& summary, const QString& errors);
// The errors an import's end text reports; empty when the import succeeded.
QString importFailure(const QString& endText);

}  // namespace korvian

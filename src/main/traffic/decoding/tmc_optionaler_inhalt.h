#pragma once

#include "main/traffic/decoding/tmc_arbeitswerte.h"
#include "main/traffic/reception/rds_uhr.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace korvian {

class TmcTabellen;

// Decodes the free-format bits of a multi-group message ("0"/"1", anything else reads as 0) as
// labels of 4 bits and their data, into the working values. Ends at a label 0 with value 0
// (also at the blank end of the buffer), at a label 15 or once `abbrechen` says so (asked
// before each label). Labels naming a code missing from the database add nothing.
void tmcOptionalerInhalt(const QString& groupBuffer, TmcArbeitswerte& werte, TmcTabellen& tabellen,
                         const RDSUhr& uhr, const QLocale& locale, const std::function<bool()>& abbrechen);

}  // namespace korvian

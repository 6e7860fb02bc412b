#pragma once

#include <QString>

// Peak resident memory (MB) of this process after opening `databases` copies of a generated
// database of about `megabytesEach` MB in folder, all kept open, and walking every row of each
// through a table-type recordset. Run it before anything else that takes memory.
double tileScanPeakRssMb(const QString& folder, int databases, int megabytesEach);

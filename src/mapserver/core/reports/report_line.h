#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace korvian::mapserver {

// One line of a comma-separated report: texts in double quotes, dates as #yyyy-mm-dd# (with
// " hh:mm:ss" when they carry a time of day, #hh:mm:ss# when they are a time only), Null as
// #NULL#, numbers plain; ends with CR LF.
QByteArray ReportLine(const QVariantList& fields);

}  // namespace korvian::mapserver

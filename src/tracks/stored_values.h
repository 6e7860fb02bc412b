#pragma once

#include "platform/dao/handles/recordset.h"

#include <QString>
#include <QVariant>

namespace korvian {

// The value of a column that must hold one; Null raises VbError 94 "Invalid use of Null".
QVariant requiredValue(const dao::FieldValue& field);

// A text cut to what a Text column of the track database holds (255 characters), so that a
// long remark from an imported file costs its tail, not its row.
QString fittingText(const QString& text);

// A stored value as the locale writes it (dates in the general form); Null gives "".
QString storedValueText(const QVariant& value);

}  // namespace korvian

#pragma once

#include "platform/dao/handles/recordset.h"

#include <QString>
#include <QVariant>

namespace korvian {

// The value of a column that must hold one; Null raises VbError 94 "Invalid use of Null".
QVariant requiredValue(const dao::FieldValue& field);

// The widest Text column of the track database, and the width of one declared without a size.
inline constexpr int kTextColumnWidth = 255;

// A text cut to what a Text column of that width holds, so that a long remark from an imported
// file costs its tail, not its row. A character of two UTF-16 units is never cut in half.
QString fittingText(const QString& text, int width = kTextColumnWidth);

// A stored value as the locale writes it (dates in the general form); Null gives "".
QString storedValueText(const QVariant& value);

}  // namespace korvian

#pragma once

#include "platform/dao/recordset.h"

#include <QString>
#include <QVariant>

namespace korvian {

// The value of a column that must hold one; Null raises VbError 94 "Invalid use of Null".
QVariant requiredValue(const dao::FieldValue& field);

// A stored value as the locale writes it (dates in the general form); Null gives "".
QString storedValueText(const QVariant& value);

}  // namespace korvian

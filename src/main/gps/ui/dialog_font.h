#pragma once

#include <QFont>
#include <QString>

namespace korvian {

// The dialogs' font from value settings 5 (family) and 6 (size in points) over `basis`; an empty
// family or a size that is no positive number keeps that part of `basis`.
inline QFont dialogSchrift(QFont basis, const QString& familie, const QString& groesse) {
  if (!familie.isEmpty()) basis.setFamily(familie);
  if (const double punkte = groesse.toDouble(); punkte > 0) basis.setPointSizeF(punkte);
  return basis;
}

}  // namespace korvian

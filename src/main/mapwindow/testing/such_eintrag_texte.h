#pragma once

#include "main/mapwindow/search/such_datenbanken.h"

#include <QList>
#include <QStringList>

namespace korvian::testing {

// The texts of a result list, in its order.
inline QStringList texte(const QList<SuchEintrag>& eintraege) {
  QStringList t;
  for (const SuchEintrag& e : eintraege) t << e.text;
  return t;
}

}  // namespace korvian::testing

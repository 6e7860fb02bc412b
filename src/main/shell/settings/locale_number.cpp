/*
 * Formats with the default locale and 15 significant digits, so 0.1 + 0.2 shows 0.3.
 */
#include "main/shell/settings/locale_number.h"

#include <QLocale>

namespace korvian {

QString localeNumberText(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 15);
}

}  // namespace korvian

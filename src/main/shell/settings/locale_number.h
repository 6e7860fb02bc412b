#pragma once

#include <QString>

namespace korvian {

// A number in the locale's form without group separators, as the settings dialog shows it.
QString localeNumberText(double value);

}  // namespace korvian

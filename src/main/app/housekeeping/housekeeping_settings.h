#pragma once

#include "common/vb/vb_val.h"
#include "main/shell/settings/settings_arrays.h"

namespace korvian {

// Value setting n (row 1) as a number; 0 when missing or not a number.
inline double einstWert(const SettingsArrays& settings, int number) {
  const QStringList& werte = settings.EinstWerte[1];
  return number >= 0 && number < werte.size() ? Val(werte[number]) : 0;
}

// The text of value setting n in row 0 (run-time) or 1 (stored); empty when missing.
inline QString einstText(const SettingsArrays& settings, int number, int row = 1) {
  const QStringList& werte = settings.EinstWerte[static_cast<std::size_t>(row)];
  return number >= 0 && number < werte.size() ? werte[number] : QString();
}

}  // namespace korvian

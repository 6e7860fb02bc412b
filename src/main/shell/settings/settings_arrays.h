#pragma once

#include "main/shell/settings/settings_catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace korvian {

// Highest slot of the persistent statistics and measurement values.
inline constexpr int kSWerteUpperBound = 100;

// The program's numbered settings. Code addresses a setting only by its number: value setting
// 214 is EinstWerte[1][214], check setting 252 is EinstCheck[252]. Row 0 of the two text arrays
// holds run-time values of the same number; it is never loaded, saved or taken from the dialog.
struct SettingsArrays {
  std::array<QStringList, 2> EinstWerte;
  std::array<QStringList, 2> EinstFarben;
  QList<bool> EinstCheck;
  QList<bool> EinstOptions;
  // Persistent statistics and measurement values; an invalid QVariant is an empty value.
  QList<QVariant> EinstSWerte;

  // Whether the arrays have been allocated by a first loading.
  bool allocated() const { return !EinstCheck.isEmpty(); }
};

// Whether a check or option is set; false outside the allocated array.
inline bool isSet(const QList<bool>& checksOrOptions, int number) {
  return number >= 0 && number < checksOrOptions.size() && checksOrOptions[number];
}

// Allocates the four dialog arrays anew (every slot empty or false, 0 to the upper bound) and
// fills the slots that have a dialog control with its default. EinstSWerte is not touched.
void takeDialogDefaults(SettingsArrays& settings);

// Allocates EinstSWerte anew with empty values 0..kSWerteUpperBound.
void allocateStatisticValues(SettingsArrays& settings);

// The stored text of a setting (row 1 for values and colours, "1"/"0" for checks and options).
QString settingText(const SettingsArrays& settings, SettingsArray array, int number);

}  // namespace korvian

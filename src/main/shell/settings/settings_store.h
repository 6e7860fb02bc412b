#pragma once

#include "main/shell/settings/program_version.h"
#include "main/shell/settings/settings_arrays.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace korvian {

// The program's key below HKEY_CURRENT_USER; the arrays lie in its subkeys, the program values
// in "Programm".
inline const QString kProgramKey = QStringLiteral("Software\\Korvian");
inline const QString kProgramValuesKey = QStringLiteral("Software\\Korvian\\Programm");

// Reads one array from its registry subkey into the allocated array, for every number from 0 to
// the upper bound: a value or colour replaces row 1 only when present and not empty; a check or
// option takes exactly "1" as true and "0" as false, anything else keeps what is there.
void readSettingsArray(SettingsArrays& settings, SettingsArray array);

// Allocates EinstSWerte and reads "SWerte": any text but "ERROR" replaces the empty value.
void readStatisticValues(SettingsArrays& settings);

// Reads the four dialog arrays and the statistics values.
void readSettings(SettingsArrays& settings);

// Writes the four dialog arrays from firstNumber (0, or 100 for a reset) to their upper bounds
// and all statistics values, in one store write. Arrays not allocated by a loading are left
// out, so a save before the first loading keeps what the store holds.
void writeSettings(const SettingsArrays& settings, int firstNumber);

// The stored text of a statistics value: "" for an empty value, numbers and dates in the
// locale's form.
QString statisticValueText(const QVariant& value);

// The menus whose ticked items are kept in "CheckMenu", by the base of their value names.
enum class CheckMenu { MLog = 50, MEinst = 400, MExtra = 500 };

// Whether a menu item was stored as ticked (its value is "1").
bool checkMenuItemStored(CheckMenu menu, int item);

// Replaces "CheckMenu" by the ticked items.
void writeCheckMenu(const QList<std::pair<CheckMenu, int>>& tickedItems);

// The version that saved last ("Version" of the program values) as a number: the text up to the
// first character that is no part of a number; no value counts as 0.
double storedProgramVersion();

// Writes "Version" of the running program.
void writeProgramVersion(const ProgramVersion& version);

}  // namespace korvian

#pragma once

#include "main/shell/settings/settings_arrays.h"

#include <QList>
#include <QString>

#include <utility>

namespace korvian {

// What texts that list settings (reports, exports, logs) may show: secret settings are left out.

// Value settings from firstNumber to the upper bound as (number, stored text), without the
// secret ones.
QList<std::pair<int, QString>> listableValueSettings(const SettingsArrays& settings,
                                                     int firstNumber);

// Whether a value of a settings subkey or design section ("Werte", "Farben", "Check",
// "Options", any letter case, alone or as the last part of a key path such as
// "Software\Korvian\Werte") named by a setting number holds a secret. Also secret, in any
// key: every value whose name contains "Password", and the FTP account ("FtpUser") of
// "Download".
bool isSecretStoredValue(const QString& subkeyOrSection, const QString& valueName);

}  // namespace korvian

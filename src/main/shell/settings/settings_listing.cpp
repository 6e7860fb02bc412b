/*
 * Decides what may appear in texts that list settings. One function filters the loaded value array
 * by number, the other judges a stored value by its key and name; both take the numbered secrets
 * from the catalogue's marks.
 */
#include "main/shell/settings/settings_listing.h"

#include <optional>

namespace korvian {
namespace {

std::optional<SettingsArray> arrayOfSubkey(const QString& name) {
  for (SettingsArray array : {SettingsArray::Werte, SettingsArray::Farben, SettingsArray::Check,
                              SettingsArray::Options}) {
    if (name.compare(registrySubkey(array), Qt::CaseInsensitive) == 0) return array;
  }
  return std::nullopt;
}

}  // namespace

QList<std::pair<int, QString>> listableValueSettings(const SettingsArrays& settings,
                                                     int firstNumber) {
  QList<std::pair<int, QString>> listed;
  for (int number = firstNumber; number < settings.EinstWerte[1].size(); ++number) {
    if (isSecretSetting(SettingsArray::Werte, number)) continue;
    listed.append({number, settings.EinstWerte[1][number]});
  }
  return listed;
}

bool isSecretStoredValue(const QString& subkeyOrSection, const QString& valueName) {
  // Section -1 is the part after the last backslash, or the whole text if there is none.
  const QString subkey = subkeyOrSection.section(u'\\', -1).trimmed();
  if (valueName.contains(QLatin1String("Password"), Qt::CaseInsensitive)) return true;
  if (subkey.compare(QLatin1String("Download"), Qt::CaseInsensitive) == 0 &&
      valueName.trimmed().compare(QLatin1String("FtpUser"), Qt::CaseInsensitive) == 0) {
    return true;
  }
  const std::optional<SettingsArray> array = arrayOfSubkey(subkey);
  bool isNumber = false;
  const int number = valueName.trimmed().toInt(&isNumber);
  // A failed toInt yields 0, so without isNumber any other name would be looked up as setting 0.
  return array && isNumber && isSecretSetting(*array, number);
}

}  // namespace korvian

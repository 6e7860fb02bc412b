/*
 * Converts between a setting's stored text and the text its box shows, where a catalogue default
 * of "X" marks the settings concerned and others pass through unchanged.
 */
#include "main/shell/settings/automatic_values.h"

#include "main/shell/settings/settings_catalogue.h"

namespace korvian {
namespace {

constexpr char kNotGiven[] = "X";

}  // namespace

bool isAutomaticValue(int number) {
  const SettingDefinition* setting = findSetting(SettingsArray::Werte, number);
  return setting != nullptr && QLatin1String(setting->defaultText) == QLatin1String(kNotGiven);
}

std::optional<double> givenNumber(const QString& stored) {
  // " 1,5 " gives 1.5, but "1.234,5" becomes "1.234.5" and gives nullopt.
  QString plain = stored.trimmed();
  plain.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double number = plain.toDouble(&ok);
  if (!ok || plain.isEmpty()) return std::nullopt;
  return number;
}

// Any stored text that is not a number shows as empty here, not just "X".
QString shownValueText(int number, const QString& stored) {
  return isAutomaticValue(number) && !givenNumber(stored) ? QString() : stored;
}

QString storedValueText(int number, const QString& shown) {
  return isAutomaticValue(number) && shown.trimmed().isEmpty() ? QString::fromLatin1(kNotGiven) : shown;
}

}  // namespace korvian

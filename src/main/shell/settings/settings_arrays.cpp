/*
 * Fills the settings arrays from the catalogue's defaults and gives single settings back as text.
 * The setting number is the index, so the arrays get their upper bound plus one entries before the
 * catalogue loop writes to them. Values and colours are texts in row 1 of two rows, while checks
 * and options are flags. The statistic values are allocated by a call of their own.
 */
#include "main/shell/settings/settings_arrays.h"

#include "common/files/ini_file.h"

namespace korvian {
namespace {

QStringList emptyTexts(SettingsArray array) {
  return QStringList(upperBound(array) + 1, QString());
}

QList<bool> unticked(SettingsArray array) { return QList<bool>(upperBound(array) + 1, false); }

}  // namespace

void takeDialogDefaults(SettingsArrays& settings) {
  // Both rows get full length, but defaults go only into row 1; row 0 stays empty.
  settings.EinstWerte = {emptyTexts(SettingsArray::Werte), emptyTexts(SettingsArray::Werte)};
  settings.EinstFarben = {emptyTexts(SettingsArray::Farben), emptyTexts(SettingsArray::Farben)};
  settings.EinstCheck = unticked(SettingsArray::Check);
  settings.EinstOptions = unticked(SettingsArray::Options);

  // Numbers the catalogue does not list keep the empty text or false set above.
  for (const SettingDefinition& setting : settingsCatalogue()) {
    const QString defaultText = QString::fromUtf8(setting.defaultText);
    switch (setting.array) {
      case SettingsArray::Werte:
        settings.EinstWerte[1][setting.number] = defaultText;
        break;
      case SettingsArray::Farben:
        settings.EinstFarben[1][setting.number] = defaultText;
        break;
      case SettingsArray::Check:
        // Only the exact text "1" ticks the box; an empty default leaves it unticked.
        settings.EinstCheck[setting.number] = defaultText == QLatin1String("1");
        break;
      case SettingsArray::Options:
        settings.EinstOptions[setting.number] = defaultText == QLatin1String("1");
        break;
    }
  }
}

void allocateStatisticValues(SettingsArrays& settings) {
  // Replaces the whole list, so earlier values are dropped and each entry starts as an invalid
  // QVariant.
  settings.EinstSWerte = QList<QVariant>(kSWerteUpperBound + 1);
}

QString settingText(const SettingsArrays& settings, SettingsArray array, int number) {
  switch (array) {
    case SettingsArray::Werte:
      // value() gives an empty text, or false for the flags below, when the number lies outside
      // the list.
      return settings.EinstWerte[1].value(number);
    case SettingsArray::Farben:
      return settings.EinstFarben[1].value(number);
    case SettingsArray::Check:
      return SystemAPI::BoolText(settings.EinstCheck.value(number));
    case SettingsArray::Options:
      return SystemAPI::BoolText(settings.EinstOptions.value(number));
  }
  return {};
}

}  // namespace korvian

/*
 * Moves the settings arrays between memory and the registry, with one subkey per array and one
 * text value per array number. Loading lays stored texts over what the arrays already hold, so the
 * dialog defaults must be in place before readSettings runs; saving writes the texts back under
 * the same numbers. The ticked menu items and the saved program version have value names of their
 * own and do not pass through the arrays. An array counts as loaded when it is not empty, and this
 * decides whether a save touches it.
 */
#include "main/shell/settings/settings_store.h"

#include "common/files/ini_file.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_val.h"
#include "platform/settings/registry.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

const QString kCheckMenuKey = kProgramKey + QStringLiteral("\\CheckMenu");
const QString kStatisticValuesKey = kProgramKey + QStringLiteral("\\SWerte");
// Passed as the default of a read, so that an absent value can be told from a stored empty text. A
// value that really holds this text counts as absent too.
const QString kMissing = QStringLiteral("ERROR");

QString arrayKey(SettingsArray array) { return kProgramKey + u'\\' + registrySubkey(array); }

// Assigns by index, so the row must already hold upperBound(array) + 1 texts. A setting saved as
// empty text gets its default back at the next start: Werte 260 saved as "" loads as "20".
void readTexts(QStringList& row, SettingsArray array) {
  const QString key = arrayKey(array);
  for (int number = 0; number <= upperBound(array); ++number) {
    const QString stored = Registry::StringLesen(HKEY_CURRENT_USER, key, QString::number(number));
    if (!stored.isEmpty()) row[number] = stored;
  }
}

void readFlags(QList<bool>& flags, SettingsArray array) {
  const QString key = arrayKey(array);
  for (int number = 0; number <= upperBound(array); ++number) {
    const QString stored = Registry::StringLesen(HKEY_CURRENT_USER, key, QString::number(number));
    // An absent value matches neither branch, so the flag keeps its default instead of falling to
    // false.
    if (stored == QLatin1String("1")) {
      flags[number] = true;
    } else if (stored == QLatin1String("0")) {
      flags[number] = false;
    }
  }
}

// Whether the loading has allocated the array; arrays that were never loaded are never saved,
// so they cannot overwrite the stored settings with empty texts and unticked checks.
bool allocated(const SettingsArrays& settings, SettingsArray array) {
  switch (array) {
    case SettingsArray::Werte:
      return !settings.EinstWerte[1].isEmpty();
    case SettingsArray::Farben:
      return !settings.EinstFarben[1].isEmpty();
    case SettingsArray::Check:
      return !settings.EinstCheck.isEmpty();
    case SettingsArray::Options:
      return !settings.EinstOptions.isEmpty();
  }
  // Reached only for a number outside the enumerators, since each case returns; such an array
  // counts as not loaded.
  return false;
}

// Uses the default locale: with German settings 187.5 becomes "187,5". Without group separators
// 12345.6 stays "12345,6" instead of "12.345,6", and 15 significant digits hide binary rounding,
// so 0.1 + 0.2 gives "0,3".
QString numberText(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 15);
}

}  // namespace

void readSettingsArray(SettingsArrays& settings, SettingsArray array) {
  switch (array) {
    case SettingsArray::Werte:
      readTexts(settings.EinstWerte[1], array);
      break;
    case SettingsArray::Farben:
      readTexts(settings.EinstFarben[1], array);
      break;
    case SettingsArray::Check:
      readFlags(settings.EinstCheck, array);
      break;
    case SettingsArray::Options:
      readFlags(settings.EinstOptions, array);
      break;
  }
}

void readStatisticValues(SettingsArrays& settings) {
  // Must come before the loop, which assigns by index.
  allocateStatisticValues(settings);
  for (int number = 0; number <= kSWerteUpperBound; ++number) {
    const QString stored = Registry::StringLesen(HKEY_CURRENT_USER, kStatisticValuesKey,
                                                 QString::number(number), kMissing);
    // Unlike in readTexts, a stored empty text is taken over here, so an invalid value saved as ""
    // comes back as a valid empty string.
    if (stored != kMissing) settings.EinstSWerte[number] = stored;
  }
}

void readSettings(SettingsArrays& settings) {
  for (SettingsArray array : {SettingsArray::Werte, SettingsArray::Farben, SettingsArray::Check,
                              SettingsArray::Options}) {
    readSettingsArray(settings, array);
  }
  readStatisticValues(settings);
}

void writeSettings(const SettingsArrays& settings, int firstNumber) {
  // Has to live until the last write, because its scope joins the many single writes into one. The
  // early return further down ends it as well.
  const Registry::WriteBatch batch;
  for (SettingsArray array : {SettingsArray::Werte, SettingsArray::Farben, SettingsArray::Check,
                              SettingsArray::Options}) {
    if (!allocated(settings, array)) continue;
    const QString key = arrayKey(array);
    // Numbers without a control are written too, such as Farben 2 as empty text. With firstNumber
    // 100, Farben 100 to 151 are written and 0 to 99 stay as stored.
    for (int number = firstNumber; number <= upperBound(array); ++number) {
      Registry::StringSchreiben(HKEY_CURRENT_USER, key, QString::number(number),
                                settingText(settings, array, number));
    }
  }
  // The statistics ignore firstNumber: a reset from 100 still writes them from 0.
  if (settings.EinstSWerte.isEmpty()) return;
  for (int number = 0; number <= kSWerteUpperBound; ++number) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, kStatisticValuesKey, QString::number(number),
                              statisticValueText(settings.EinstSWerte.value(number)));
  }
}

QString statisticValueText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return numberText(value.toDouble());
    case QMetaType::QDate:
      return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
      const QDateTime dateTime = value.toDateTime();
      const QString date = QLocale().toString(dateTime.date(), QLocale::ShortFormat);
      // Midnight counts as "no time given", so only the date is stored. Other times follow in a
      // fixed 24-hour form that does not depend on the locale.
      if (dateTime.time() == QTime(0, 0)) return date;
      return date + u' ' + dateTime.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return value.toString();
  }
}

bool checkMenuItemStored(CheckMenu menu, int item) {
  // The name is the menu's base plus the item: MLog item 3 is "53". Items must stay below the
  // distance to the next base, since MLog item 350 would share "400" with MEinst item 0.
  const QString name = QString::number(static_cast<int>(menu) + item);
  return Registry::StringLesen(HKEY_CURRENT_USER, kCheckMenuKey, name) == QLatin1String("1");
}

void writeCheckMenu(const QList<std::pair<CheckMenu, int>>& tickedItems) {
  const Registry::WriteBatch batch;
  // Only ticked items are written below, so without this deletion an item unticked since the last
  // save would still read as "1".
  Registry::SchluesselLoeschen(HKEY_CURRENT_USER, kCheckMenuKey);
  for (const auto& [menu, item] : tickedItems) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, kCheckMenuKey,
                              QString::number(static_cast<int>(menu) + item), QStringLiteral("1"));
  }
}

double storedProgramVersion() {
  const QString stored = Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey,
                                               QStringLiteral("Version"), kMissing);
  try {
    // Text that does not start with a number, such as the "ERROR" of an absent value, gives 0; a
    // VbError ends in the same result.
    return Val(stored);
  } catch (const VbError&) {
    return 0;
  }
}

void writeProgramVersion(const ProgramVersion& version) {
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("Version"),
                            storedVersionText(version));
}

}  // namespace korvian

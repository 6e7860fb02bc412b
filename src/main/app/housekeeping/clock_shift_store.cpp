/*
 * Stores each change of the clock shift in the registry and, at start-up, turns back a shift whose
 * flag is still stored as 1.
 */
#include "main/app/housekeeping/clock_shift_store.h"

#include "common/vb/vb_val.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/settings/settings_store.h"
#include "platform/settings/registry.h"

namespace korvian {
namespace {

const QString kVersetzt = QStringLiteral("UhrVersetzt");
const QString kStunden = QStringLiteral("UhrVersatzStunden");

}  // namespace

void UhrVersatzBewahren(ClockShift& zeit) {
  using Registry::HKEY_CURRENT_USER;
  zeit.merken = [](quint8 versetzt, int stunden) {
    // The hours go in before the flag, so a stop between the two writes never leaves a new flag
    // without its hours.
    Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, kStunden, QString::number(stunden));
    Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, kVersetzt, QString::number(versetzt));
  };
  if (Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, kVersetzt, QStringLiteral("0")) != QLatin1String("1")) {
    return;
  }
  // The stored hours replace the setting for the undo and stay if the flag is still set
  // afterwards.
  const int einstellung = zeit.UhrVersatzStunden;
  zeit.UhrVersatzStunden = static_cast<int>(Val(Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, kStunden)));
  zeit.UhrVersetzt = 1;
  zeit.UhrZurueckstellen();
  if (zeit.UhrVersetzt == 0) zeit.UhrVersatzStunden = einstellung;
}

}  // namespace korvian

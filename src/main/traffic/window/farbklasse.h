#pragma once

#include <QDateTime>
#include <QString>

namespace korvian {

struct Meldung;
struct SettingsArrays;

// Colour settings of the message classes.
enum FarbEinstellung : int {
  kFarbeGefahr = 12,
  kFarbeStau = 13,
  kFarbeAufgehoben = 14,
  kFarbeNormal = 15,
};

// The colour setting of an entry's class: normal, jam and closure, danger (`gefahrWort` in the
// title also counts; "Staugefahr" never does), cleared. A later class overrides an earlier one.
int FarbklasseVon(const Meldung& meldung, const QString& gefahrWort);

// Whether the class is jam and closure (the diversion text is then always shown).
bool IstStauKlasse(const Meldung& meldung);

// Writes `Colour` (the number of the class's colour setting) and `Bold`: set while `FirstSeen`
// lies at most 2 minutes before `rdsJetzt`, the local time of the RDS clock (never without it).
void FarbeUndFettSetzen(Meldung& meldung, const SettingsArrays& settings,
                        const QString& gefahrWort, const QDateTime& rdsJetzt);

}  // namespace korvian

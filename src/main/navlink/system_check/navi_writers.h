#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

class SystemCheck;

// The configuration writers of the six navigation programs and their warning checks, which
// `SystemCheck.Pruefen` runs in this order (`NaviKonfiguration` runs them).
class NaviSchreiber {
 public:
  static inline const QStringList kReihenfolge = {
      QStringLiteral("P_Mapfactor"), QStringLiteral("P_AutoMapa"),   QStringLiteral("P_Navigon"),
      QStringLiteral("P_WarnNavigon"), QStringLiteral("P_Garmin"),   QStringLiteral("P_RCWin"),
      QStringLiteral("P_WarnRCWin"), QStringLiteral("P_fleetNavigator"), QStringLiteral("P_Warnfleet")};

  virtual ~NaviSchreiber() = default;
  // Runs the writer of that name on the dialog's run state and rows.
  virtual void ausfuehren(const QString& name, SystemCheck& dialog) = 0;
};

}  // namespace korvian

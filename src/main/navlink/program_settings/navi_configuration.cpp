/*
 * Maps a check's name to the writer function that handles it and runs that function on the dialog.
 * The system check therefore needs only the interface and the names, and a new program needs one
 * more entry in the table.
 */
#include "main/navlink/program_settings/navi_configuration.h"

#include "main/navlink/program_settings/automapa_writer.h"
#include "main/navlink/program_settings/fleet_writer.h"
#include "main/navlink/program_settings/garmin_writer.h"
#include "main/navlink/program_settings/mapfactor_writer.h"
#include "main/navlink/program_settings/navigon_writer.h"
#include "main/navlink/program_settings/rcwin_writer.h"

#include <QHash>

#include <functional>

namespace korvian {

void NaviKonfiguration::ausfuehren(const QString& name, SystemCheck& dialog) {
  // Built on the first call and kept for all later ones.
  static const QHash<QString, std::function<void(SystemCheck&)>> kSchreiber = {
      {QStringLiteral("P_Mapfactor"), mapfactorKonfigurieren},
      {QStringLiteral("P_AutoMapa"), autoMapaKonfigurieren},
      {QStringLiteral("P_Navigon"), navigonKonfigurieren},
      {QStringLiteral("P_WarnNavigon"), navigonWarnungPruefen},
      {QStringLiteral("P_Garmin"), garminKonfigurieren},
      {QStringLiteral("P_RCWin"), rcWinKonfigurieren},
      {QStringLiteral("P_WarnRCWin"), rcWinWarnungPruefen},
      {QStringLiteral("P_fleetNavigator"), fleetKonfigurieren},
      {QStringLiteral("P_Warnfleet"), fleetWarnungPruefen},
  };
  // An unknown name does nothing. Looking it up with value() would give an empty function, and
  // calling that throws.
  if (const auto schreiber = kSchreiber.constFind(name); schreiber != kSchreiber.cend()) (*schreiber)(dialog);
}

}  // namespace korvian

/*
 * Finds an installed navigator by trying the possible paths of its settings.xml and derives the
 * version and the uninstall key from the path that exists. The first hit ends the search, and the
 * resulting MapfactorFund then leads to the install folder.
 */
#include "main/navlink/program_settings/mapfactor_finder.h"

#include <QFileInfo>

namespace korvian {
namespace {

std::optional<MapfactorFund> suchen(const wine::WinePrefix& prefix, const wine::WineOrdner& ordner, bool osm,
                                    int majorVon, int majorBis) {
  const QString navigator = osm ? QStringLiteral("Navigator OSM") : QStringLiteral("Navigator");
  QStringList basen;
  // An empty folder is left out, as it would yield a path starting with a backslash.
  if (!ordner.appData.isEmpty()) basen.append(ordner.appData);
  if (!ordner.userProfile.isEmpty()) {
    basen.append(ordner.userProfile + QStringLiteral("\\Application Data"));
    basen.append(ordner.userProfile + QStringLiteral("\\Anwendungsdaten"));
  }
  const int schritt = majorVon <= majorBis ? 1 : -1;
  // Both ends are searched, in either direction: 17 to 7 stops at 6, 10 to 15 stops at 16.
  for (int major = majorVon; major != majorBis + schritt; major += schritt) {
    for (int minor = 0; minor <= 9; ++minor) {
      for (const QString& basis : basen) {
        const QString datei = prefix.linuxPfad(basis + u'\\' + navigator + u'\\' + QString::number(major) + u'.' +
                                               QString::number(minor) + QStringLiteral("\\settings.xml"));
        if (!datei.isEmpty() && QFileInfo(datei).isFile()) return MapfactorFund{datei, major, minor, osm};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

QString MapfactorFund::versionText() const {
  return QString::number(major) + u'.' + QString::number(minor) + (osm ? QStringLiteral(" OSM") : QString());
}

// The key carries the major number alone: 12.3 gives PCNavigator12_is1, OSM 11.2 gives
// PCNavigatorOSM11_is1.
QString MapfactorFund::deinstallSchluessel() const {
  return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
         (osm ? QStringLiteral("PCNavigatorOSM") : QStringLiteral("PCNavigator")) + QString::number(major) +
         QStringLiteral("_is1");
}

std::optional<MapfactorFund> mapfactorFinden(const wine::WinePrefix& prefix, const wine::WineOrdner& ordner) {
  // Any hit here wins over the OSM edition, even 7.0 over an OSM 15.0.
  if (auto fund = suchen(prefix, ordner, false, 17, 7)) return fund;
  return suchen(prefix, ordner, true, 10, 15);
}

QString mapfactorInstallOrdner(const wine::WineRegistry& registry, const MapfactorFund& fund) {
  return registry.StringLesen(Registry::HKEY_LOCAL_MACHINE, fund.deinstallSchluessel(),
                              QStringLiteral("Inno Setup: App Path"), QStringLiteral("X"));
}

}  // namespace korvian

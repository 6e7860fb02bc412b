/*
 * Decides whether the machine counts as online. The system's reachability service is asked first;
 * when its backend cannot be loaded or it reports Unknown, the flags and addresses of the network
 * interfaces are gathered and judged by SchnittstelleVerbunden.
 */
#include "main/shell/internet/internet_connection.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

#include <algorithm>

namespace korvian::SystemAPI {

bool SchnittstelleVerbunden(const QList<NetzSchnittstelle>& schnittstellen) {
  return std::any_of(schnittstellen.begin(), schnittstellen.end(), [](const NetzSchnittstelle& s) {
    return s.aktiv && !s.loopback && s.mitAdresse;
  });
}

bool InternetVerbunden() {
  if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
    const QNetworkInformation* information = QNetworkInformation::instance();
    if (information != nullptr &&
        information->reachability() != QNetworkInformation::Reachability::Unknown) {
      // The enum values rise from Disconnected over Local and Site to Online, so Local, Site and
      // Online give true and Disconnected gives false.
      return information->reachability() >= QNetworkInformation::Reachability::Local;
    }
  }
  QList<NetzSchnittstelle> schnittstellen;
  for (const QNetworkInterface& netz : QNetworkInterface::allInterfaces()) {
    const auto flags = netz.flags();
    schnittstellen.append({flags.testFlag(QNetworkInterface::IsUp),
                           flags.testFlag(QNetworkInterface::IsLoopBack),
                           !netz.addressEntries().isEmpty()});
  }
  return SchnittstelleVerbunden(schnittstellen);
}

}  // namespace korvian::SystemAPI

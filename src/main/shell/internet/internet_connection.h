#pragma once

#include <QList>

// The online test of the main program.
namespace korvian::SystemAPI {

// What the fallback test looks at of one network interface.
struct NetzSchnittstelle {
  bool aktiv = false;  // up
  bool loopback = false;
  bool mitAdresse = false;  // holds at least one address
};

// True when an interface other than loopback is up with an address.
bool SchnittstelleVerbunden(const QList<NetzSchnittstelle>& schnittstellen);

// `SystemAPI.InternetVerbunden`: true when the system reports the network reachable (a local
// network or better); without a reachability service, by the network interfaces.
bool InternetVerbunden();

}  // namespace korvian::SystemAPI

#pragma once

#include <QString>

namespace korvian {

// Whether host names this machine: "localhost" or a loopback address (127.0.0.0/8, ::1).
// Names are not looked up.
bool isLoopbackHost(const QString& host);

// Whether our requests may go to the web address: https with a host, or http to a loopback
// host. Addresses of the maker's server, the map-data server and the tracking server pass here
// before anything is sent.
bool isSecureWebAddress(const QString& address);

}  // namespace korvian

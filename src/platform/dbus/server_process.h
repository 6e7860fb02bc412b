#pragma once

#include "platform/dbus/server_host.h"

#include <QString>

#include <functional>

namespace korvian::dbus {

// The main() of a server process: owns `service` on the server bus, lets `addClasses` register
// the classes it serves, and runs until the host is idle (its last object gone, no job left)
// or the bus is lost. Returns the process's exit code; a name that cannot be owned gives 1.
int runServerProcess(int argc, char* argv[], const QString& processName, const QString& service,
                     const std::function<void(ServerHost&)>& addClasses);

}  // namespace korvian::dbus

#pragma once

// One client process that opens many connections to a server and makes objects on each until the
// server refuses, each object holding texts at the longest a property takes: what one process can
// make a server hold, and whether the server gives it back once the process has left.

#include "platform/dbus/testing/private_session_bus.h"

#include <QString>
#include <QStringList>

namespace korvian::dbus::testing {

struct GreedyObjects {
  QStringList connections;  // named "greedy<n>"
  QStringList paths;        // of the objects made
  QString refusal;          // the server's last error, from the first refused CreateObject
};

// Makes objects of className over the given number of connections of this process, on each as
// many as one client may keep, and sets each object's text properties (of interfaceName) to
// kMaxPropertyTextChars characters.
GreedyObjects makeObjectsOverConnections(PrivateSessionBus& bus, int connections, const QString& service,
                                         const QString& className, const QString& interfaceName,
                                         const QStringList& textProperties, int ceilingMs);

// Closes the connections (the client leaves without releasing its objects) and waits until the
// server has released every one of the objects: another client then finds none at their paths.
// False after ceilingMs.
bool leaveAndWaitForRelease(PrivateSessionBus& bus, const GreedyObjects& objects, const QString& service,
                            const QString& interfaceName, int ceilingMs);

}  // namespace korvian::dbus::testing

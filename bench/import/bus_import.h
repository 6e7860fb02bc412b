#pragma once

#include <QString>

#include <optional>

namespace korvian::dbus::testing {
class PrivateSessionBus;
}

// How a client asks geoloom for an import: StartImport, ended by WorkEnde 2 (the import tool and
// the map box download of the program), or ImportOSM, answered when the import ends (the map
// window's import).
enum class ImportCall { StartImport, ImportOSM };

// One import of file through geoloom on the bus into the fresh program folder, as a client asks
// for it: the seconds from the call to its end; nothing when the import failed. The folder is
// left once the server has let go of it (it leaves the bus when its last object is closed down).
std::optional<double> BusImportSeconds(korvian::dbus::testing::PrivateSessionBus& bus, ImportCall call, const QString& file,
                                       const QString& folder);

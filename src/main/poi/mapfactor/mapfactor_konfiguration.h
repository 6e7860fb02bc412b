#pragma once

#include <QByteArray>
#include <QString>

namespace korvian {

// The import configuration of MapFactor's DiggerQT for one exported group, in its binary form
// (digger_config.dcb) and its XML form (digger_config.xml). toolFolder: the tool's Windows
// folder with its closing backslash; kind: 1 an ordinary group, 2 speed cameras.
enum class MapfactorArt { Gewoehnlich = 1, Blitzer = 2 };

QByteArray mapfactorDcb(const QString& toolFolder, const QString& exportName, MapfactorArt art);
QByteArray mapfactorXml(const QString& toolFolder, const QString& exportName, MapfactorArt art);

}  // namespace korvian

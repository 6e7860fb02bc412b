#pragma once

namespace korvian::mapserver {

class OSMData;

// The node roles of the temporary node databases that master-data mode keeps in the map folder
// (mapserver/update/node_roles.h): progress in StatusTxt ("Update: Node Eigenschaften Save n"),
// pending events run after every row, failures in the error log. Not offered to clients.
void FindNodeSub(OSMData& server);

}  // namespace korvian::mapserver

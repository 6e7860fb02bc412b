/*
 * Runs the node role step for one server: it gathers the temporary node databases, the tiles and
 * the main database, and passes them with callbacks for progress and errors to the overload that
 * does the work.
 */
#include "mapserver/import/find_node_sub.h"

#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/temp_node_store.h"
#include "mapserver/import/tile_files.h"
#include "mapserver/update/node_roles.h"

#include <QCoreApplication>

namespace korvian::mapserver {

void FindNodeSub(OSMData& server) {
  QString schemaErrors;
  SchemaContext schema{schemaErrors, ServerVersion(), server.clock().now().date(), std::nullopt};
  TempNodeStore nodes(server.mapFolder(), schema);
  TileFiles tiles(server);
  // The lambda holds tiles by reference, so tiles must outlive the call below.
  const NodeRoleDatabases databases{[&tiles](const QString& tileName) { return tiles.open(tileName, true); },
                                    server.MainDB()};
  FindNodeSub(
      nodes.existingDatabases(), databases,
      [&server](qint64 count) {
        QCoreApplication::processEvents();
        server.setStatusTxt(QStringLiteral("Update: Node Eigenschaften Save %1").arg(count));
      },
      [&server](const QString& text) { server.FehlerLog(text); });
}

}  // namespace korvian::mapserver

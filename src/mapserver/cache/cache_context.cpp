/*
 * Gives the cache loaders a workspace of their own and opens the server's cache file in it under
 * the name the server's handle reports; a file that will not open yields nullopt, not an
 * exception.
 */
#include "mapserver/cache/cache_context.h"

#include <QDir>

namespace korvian::mapserver {
namespace {

dao::Workspace newWorkspace(const OSMData& owner) {
  // The owner's address keeps the names of servers alive at the same time distinct.
  const QString name = QStringLiteral("DisplayCache%1").arg(reinterpret_cast<quintptr>(&owner));
  return dao::DBEngine::instance().CreateWorkspace(name, QStringLiteral("admin"), QString());
}

}  // namespace

CacheContext::CacheContext(OSMData& owner) : server(owner), workspace(newWorkspace(owner)) {}

CacheContext::~CacheContext() {
  try {
    workspace.Close();
  } catch (const VbError&) {
    // a file that fails to close keeps nothing of ours
  }
}

std::optional<dao::Database> CacheContext::openCache() {
  if (server.OSMCacheOpen() == 0) server.OSMDBCache(true);
  if (server.OSMCacheOpen() != 1) return std::nullopt;
  try {
    return workspace.OpenDatabase(server.CacheDB().Name());
  } catch (const VbError&) {
    return std::nullopt;
  }
}

}  // namespace korvian::mapserver

#pragma once

#include "common/vb/vb_error.h"
#include "platform/dao/handles/dao.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace korvian::mapserver {

class OSMData;

// The tile databases an import writes: opened (made with all their tables when missing) on first
// use and queued for the routing table and the compaction. At most kMaxOpen stay open at once:
// the opening of one more closes the one least recently asked for (a close writes the tile's log
// into it, so one close per opening keeps the server's steps short).
// A new tile is made whole under a temporary name and renamed (bare_tiles.h); a tile file
// without its tables counts as missing; one that lacks some of its tables, columns or indexes is
// completed, or made anew where its rows stand in the way. A tile file the engine finds damaged
// is set aside and the tile made anew (damaged_tiles.h).
class TileFiles {
 public:
  static constexpr std::size_t kMaxOpen = 16;

  explicit TileFiles(OSMData& server) : server_(server) {}
  ~TileFiles();
  TileFiles(const TileFiles&) = delete;
  TileFiles& operator=(const TileFiles&) = delete;

  // The tile of a position in 1/100000 degree (whole degrees rounded down).
  static QString tileNameAt(double lon, double lat);
  // The tile database; made when missing unless onlyExisting, which gives nullptr for a
  // missing tile. Raises the engine's VbError when it cannot be made or opened.
  dao::Database* open(const QString& tileName, bool onlyExisting = false);
  QString fileOf(const QString& tileName) const;
  // One step towards open(tileName): a missing tile is made (closed, and counted as written) and
  // false returned, an existing one opened and true returned. Lets a job make and open a tile in steps of its own
  // before it writes; a failure is raised as open() raises it.
  bool openInSteps(const QString& tileName);
  // Closes every tile. A batch that cannot be written (a full disk) is dropped, so the tile keeps
  // what it held before; the first such failure is raised once all are closed.
  void closeAll();
  // The same a tile per call, so that a job closes its tiles in steps (each close writes the
  // tile's log into it): true once none is open; the first failure of the calls is raised then.
  bool closeNext();
  bool isOpen(const QString& tileName) const { return open_.contains(tileName); }

 private:
  std::optional<dao::Database> openUnlessDamaged(const QString& file);
  std::optional<dao::Database> openExisting(const QString& file, std::optional<dao::Database> first);
  static bool StandsInTheWay(int number);
  void remake(const QString& file, const QString& why);
  dao::Database openFile(const QString& file);
  void makeWhole(const QString& file);
  QString failureSince(const QString& before);
  struct OpenTile {
    dao::Database db;
    std::uint64_t lastUse = 0;
  };
  void closeLeastUsed();
  void closeOne(std::map<QString, OpenTile>::iterator tile);

  OSMData& server_;
  std::map<QString, OpenTile> open_;
  std::uint64_t uses_ = 0;
  // The first failure of closeNext's calls, raised once the last tile is closed.
  std::optional<VbError> closeFailure_;
};

}  // namespace korvian::mapserver

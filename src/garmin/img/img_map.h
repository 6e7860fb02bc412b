#pragma once

#include "garmin/img/garmin_lbl.h"
#include "garmin/img/garmin_net.h"
#include "garmin/img/garmin_rgn.h"
#include "garmin/img/garmin_tre.h"
#include "garmin/img/img_directory.h"

#include <QStringList>

#include <array>
#include <map>

namespace korvian::garmin {

// The header facts of a map's readers as they were recorded after a first read, by position
// in the directory (0-based).
struct StoredReaderFacts {
  std::map<std::size_t, Garmin_TRE::HeaderFacts> tre;
  std::map<std::size_t, Garmin_RGN::HeaderFacts> rgn;
  std::map<std::size_t, Garmin_LBL::HeaderFacts> lbl;
  std::map<std::size_t, Garmin_NET::HeaderFacts> net;
  std::map<std::size_t, Garmin_NOD::HeaderFacts> nod;
};

// One opened Garmin IMG file: its header, subfile directory and one reader per TRE, RGN,
// LBL, NET and NOD subfile, filed under the subfile's 8-character name, which the subfiles
// of one map tile share.
class ImgMap {
 public:
  // Reads through `file`, which must be open on the map file and outlive this object.
  explicit ImgMap(HugeBinaryFile& file, const Clock& clock = systemClock());

  // Reads the header and the directory and sets up the readers. False when the file is no
  // usable IMG file; LastError then says why and nothing stays read. Errors of single
  // subfiles do not fail the open: they are listed in setupErrors.
  bool ReadGarminHead();
  // The two steps of ReadGarminHead. ReadContainer reads the header and the directory (false
  // with LastError as above); SetUpReaders then sets up the readers, each from its stored facts
  // when `stored` has usable ones for its directory entry (without reading its subfile), else
  // by reading its header.
  bool ReadContainer();
  void SetUpReaders(const StoredReaderFacts* stored = nullptr);

  // The header facts of the readers set up, filed under their directory entries.
  StoredReaderFacts readerFacts() const;

  // The readers of one map tile.
  TileLabels labelsOf(const QString& subFileName);
  Garmin_RGN* rgnOf(const QString& subFileName);

  ImgSource& source() { return source_; }

  ImgHeader header;
  std::vector<Garmin_IMGSubFile> SubFileList;
  std::map<QString, Garmin_TRE> TREReaders;
  std::map<QString, Garmin_RGN> RGNReaders;
  std::map<QString, Garmin_LBL> LBLReaders;
  std::map<QString, Garmin_NET> NETReaders;
  std::map<QString, Garmin_NOD> NODReaders;
  std::array<bool, 16> LevelUsed{};
  // The union of the TRE bounds; an inverted box until a TRE subfile was read.
  float LeftLon = 180, RightLon = -180, TopLat = -90, BotLat = 90;
  QString LastError;
  QStringList setupErrors;

 private:
  void setUpReader(std::size_t index, const SubfileExtent& extent, const StoredReaderFacts* stored);
  SubfileExtent extentOf(std::size_t index) const;
  void reportPending();
  void reset();

  ImgSource source_;
  const Clock& clock_;
};

}  // namespace korvian::garmin

#pragma once

#include "garmin/img/img_source.h"

#include <QString>

#include <vector>

namespace korvian::garmin {

// The facts of the container header that the readers use.
struct ImgHeader {
  QString TxtUpdate;       // month.year of the last update, e.g. 3.2010
  QString TxtCreate;       // DD.MM.YYYY
  QString TxtDescription;  // both description parts without blanks and control characters
  QString TxtInfo;
  qint64 FirstSubOffset = 0;
  qint32 BlockSize = 0;
  qint64 DirectoryStart = 0;
};

// Reads the container header. Raises a damaged-file error for a block size or first-subfile
// offset that cannot be right.
ImgHeader readImgHeader(ImgSource& source);

// One 512-byte slot of the subfile directory.
struct Garmin_IMGSubFile {
  QString Name;         // 8 characters, spaces kept; empty for a free slot
  QString Typ;          // "TRE", "RGN", "LBL", "NET", "NOD", "MPS" ...
  quint32 Size = 0;     // the subfile's size in bytes as the slot states it
  qint32 Part = 0;      // 0 for the first slot of a subfile
  qint64 SubSize = 0;   // bytes of this slot's blocks
  std::vector<quint16> Blocks;  // the slot's block numbers in order

  bool isFree() const { return Name.isEmpty() && Typ.isEmpty(); }
};

inline constexpr int kDirectorySlotSize = 512;

// Reads one slot at the cursor's position; SubSize counts bytes with the given block size.
Garmin_IMGSubFile ReadSubFile(ByteCursor& slot, qint32 blockSize);

// Reads every slot from the directory start up to the first subfile.
std::vector<Garmin_IMGSubFile> readDirectory(ImgSource& source, const ImgHeader& header);

}  // namespace korvian::garmin

/*
 * Opens an IMG map in two steps: ReadContainer loads header and directory, then SetUpReaders walks
 * the directory and files a reader for the first slot of each supported subfile. For such a slot,
 * extentOf joins the blocks of all its slots into one byte range, and setUpReader fills the reader
 * from stored facts or from the file. Failures of the container end the open with LastError, while
 * those of single subfiles collect in setupErrors. SetUpReaders expects empty reader maps, so
 * ReadContainer has to run before it each time.
 */
#include "garmin/img/img_map.h"

#include "common/vb/vb_error.h"

namespace korvian::garmin {
namespace {

QString setupError(const QString& description, const QString& fileName) {
  return QStringLiteral("GarminMap: Error %1 / read Subs from: %2").arg(description, fileName);
}

// Returns null for an unknown name. The pointer leads into the map itself and is valid until reset
// clears that map.
template <typename Reader>
Reader* find(std::map<QString, Reader>& readers, const QString& name) {
  const auto it = readers.find(name);
  return it == readers.end() ? nullptr : &it->second;
}

// Files the header facts of the reader named like directory entry `index`, if there is one.
template <typename Reader, typename Facts>
void noteFacts(const std::map<QString, Reader>& readers, const QString& name, std::size_t index,
               std::map<std::size_t, Facts>& facts) {
  const auto it = readers.find(name);
  if (it != readers.end()) facts.emplace(index, it->second.headerFacts());
}

// Files a new reader under `name`; a name that is taken is an error, as in a keyed collection.
template <typename Reader, typename... Args>
Reader& file(std::map<QString, Reader>& readers, const QString& name, Args&&... args) {
  // With a taken name try_emplace builds nothing, so the reader filed first stays as it is.
  const auto [it, inserted] = readers.try_emplace(name, std::forward<Args>(args)...);
  if (!inserted) {
    throw VbError(457, QStringLiteral("This key is already associated with an element of this collection"));
  }
  return it->second;
}

// Whether slot `index` continues the subfile of the slot before it. Its part number cannot
// tell after 255 slots: map files keep it in one byte, which then starts again at 0.
bool continuesPrevious(const std::vector<Garmin_IMGSubFile>& directory, std::size_t index) {
  // Free slots are excluded because two neighbours would otherwise match by their empty names.
  if (index == 0 || directory[index].isFree()) return false;
  const Garmin_IMGSubFile& slot = directory[index];
  const Garmin_IMGSubFile& previous = directory[index - 1];
  return slot.Name == previous.Name && slot.Typ == previous.Typ;
}

// Sets up a reader's header from its stored facts when they are usable, else from the file.
template <typename Reader, typename Facts>
bool setUpHeader(Reader& reader, const std::map<std::size_t, Facts>* stored, std::size_t index) {
  if (stored) {
    const auto facts = stored->find(index);
    // Refused facts are no error: control falls through to ReadInfo, which reads the header from
    // the file.
    if (facts != stored->end() && reader.restoreHeader(facts->second)) return true;
  }
  return reader.ReadInfo();
}

template <typename Facts>
const std::map<std::size_t, Facts>* factsOf(const StoredReaderFacts* stored,
                                            std::map<std::size_t, Facts> StoredReaderFacts::*member) {
  return stored ? &(stored->*member) : nullptr;
}

}  // namespace

// The clock is kept by reference, so like the file it must outlive the map.
ImgMap::ImgMap(HugeBinaryFile& file, const Clock& clock) : source_(file), clock_(clock) {}

void ImgMap::reset() {
  header = ImgHeader{};
  SubFileList.clear();
  TREReaders.clear();
  RGNReaders.clear();
  LBLReaders.clear();
  NETReaders.clear();
  NODReaders.clear();
  LevelUsed.fill(false);
  // The box starts inverted so that the min and max in setUpReader take over the first tile's
  // bounds unchanged.
  LeftLon = 180;
  RightLon = -180;
  TopLat = -90;
  BotLat = 90;
}

bool ImgMap::ReadGarminHead() {
  if (!ReadContainer()) return false;
  SetUpReaders();
  return true;
}

bool ImgMap::ReadContainer() {
  reset();
  LastError.clear();
  setupErrors.clear();
  try {
    header = readImgHeader(source_);
    SubFileList = readDirectory(source_, header);
  } catch (const VbError& e) {
    // The header may be filled already when the directory fails. reset leaves LastError alone, so
    // the message can be set after it.
    reset();
    LastError = QStringLiteral("GarminMap: Error %1 / read Header from: %2").arg(e.description(), source_.fileName());
    return false;
  }
  // The list is empty when the first subfile lies at or before the directory start, which also
  // counts as a wrong header.
  if (header.FirstSubOffset < 1 || SubFileList.empty()) {
    reset();
    LastError = QStringLiteral("GarminMap: Error  / wrong Header format: ") + source_.fileName();
    return false;
  }
  return true;
}

SubfileExtent ImgMap::extentOf(std::size_t index) const {
  const Garmin_IMGSubFile& first = SubFileList[index];
  std::vector<quint16> blocks;
  // Starts at the subfile's first slot and goes on while name and type repeat, so a subfile of 300
  // slots yields the blocks of all 300.
  for (std::size_t i = index; i < SubFileList.size() && (i == index || continuesPrevious(SubFileList, i)); ++i) {
    blocks.insert(blocks.end(), SubFileList[i].Blocks.begin(), SubFileList[i].Blocks.end());
  }
  if (blocks.empty()) failDamaged(QStringLiteral("Subfile %1.%2 without blocks").arg(first.Name, first.Typ));
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    // An extent is one start and one size, so the blocks must be consecutive: 7, 8, 9 pass, 7, 9
    // fail.
    if (blocks[i] != blocks[0] + i) {
      failDamaged(QStringLiteral("Blocks of subfile %1.%2 do not follow each other").arg(first.Name, first.Typ));
    }
  }
  SubfileExtent extent;
  extent.start = static_cast<qint64>(blocks[0]) * header.BlockSize;
  const qint64 allocated = static_cast<qint64>(blocks.size()) * header.BlockSize;
  // The stated size counts if it is not 0 and fits the blocks. With three blocks of 512 bytes,
  // 1500 stays 1500, while 0 or 2000 becomes 1536.
  extent.size = first.Size > 0 && first.Size <= allocated ? first.Size : allocated;
  if (extent.start >= source_.size()) {
    failDamaged(QStringLiteral("Subfile %1.%2 starts beyond the end of the file").arg(first.Name, first.Typ));
  }
  // A last block cut off by the end of the file shortens the extent; the check above keeps the
  // result above 0.
  extent.size = std::min(extent.size, source_.size() - extent.start);
  return extent;
}

void ImgMap::setUpReader(std::size_t index, const SubfileExtent& extent, const StoredReaderFacts* stored) {
  const Garmin_IMGSubFile& entry = SubFileList[index];
  const QString& name = entry.Name;
  if (entry.Typ == QLatin1String("TRE")) {
    // The reader is filed before its header is read, so it stays in the map even when the header
    // turns out unusable.
    Garmin_TRE& tre = file(TREReaders, name, source_, extent, name, clock_);
    // Without a usable header the tile adds nothing to the levels and the box.
    if (!setUpHeader(tre, factsOf(stored, &StoredReaderFacts::tre), index)) return;
    // The zoom is used as an index into 16 places, so it has to lie in 0..15.
    for (const TreLevel& level : tre.levels()) LevelUsed[static_cast<std::size_t>(level.zoom)] = true;
    LeftLon = std::min(LeftLon, tre.BWest);
    RightLon = std::max(RightLon, tre.BEast);
    BotLat = std::min(BotLat, tre.BSouth);
    TopLat = std::max(TopLat, tre.BNorth);
  } else if (entry.Typ == QLatin1String("RGN")) {
    setUpHeader(file(RGNReaders, name, source_, extent), factsOf(stored, &StoredReaderFacts::rgn), index);
  } else if (entry.Typ == QLatin1String("LBL")) {
    setUpHeader(file(LBLReaders, name, source_, extent, name), factsOf(stored, &StoredReaderFacts::lbl), index);
  } else if (entry.Typ == QLatin1String("NET")) {
    setUpHeader(file(NETReaders, name, source_, extent), factsOf(stored, &StoredReaderFacts::net), index);
  } else if (entry.Typ == QLatin1String("NOD")) {
    setUpHeader(file(NODReaders, name, source_, extent), factsOf(stored, &StoredReaderFacts::nod), index);
  }
}

void ImgMap::reportPending() {
  if (source_.PendingError.isEmpty()) return;
  // A message equal to the last one listed is dropped, so repeats in a row appear once.
  if (setupErrors.isEmpty() || setupErrors.back() != source_.PendingError) setupErrors.append(source_.PendingError);
  source_.PendingError.clear();
}

void ImgMap::SetUpReaders(const StoredReaderFacts* stored) {
  static const QStringList readerTypes{QStringLiteral("TRE"), QStringLiteral("RGN"), QStringLiteral("LBL"),
                                       QStringLiteral("NET"), QStringLiteral("NOD")};
  // Drops a message left from earlier reads, which would otherwise be listed under the first
  // subfile.
  source_.PendingError.clear();
  for (std::size_t i = 0; i < SubFileList.size(); ++i) {
    const Garmin_IMGSubFile& entry = SubFileList[i];
    // The part number alone would let slot 256 of a long subfile, numbered 0 again, pass as a new
    // subfile. Types without a reader, such as MPS, are skipped.
    if (entry.Part != 0 || continuesPrevious(SubFileList, i) || !readerTypes.contains(entry.Typ)) continue;
    // Caught per subfile, so one damaged subfile does not keep the following ones from being set
    // up.
    try {
      setUpReader(i, extentOf(i), stored);
    } catch (const VbError& e) {
      setupErrors.append(setupError(e.description(), source_.fileName()));
    }
    reportPending();
  }
}

StoredReaderFacts ImgMap::readerFacts() const {
  StoredReaderFacts facts;
  for (std::size_t i = 0; i < SubFileList.size(); ++i) {
    const Garmin_IMGSubFile& entry = SubFileList[i];
    // The same test for first slots as in SetUpReaders, so the facts carry the indexes under which
    // setUpHeader looks them up.
    if (entry.Part != 0 || continuesPrevious(SubFileList, i)) continue;
    if (entry.Typ == QLatin1String("TRE")) noteFacts(TREReaders, entry.Name, i, facts.tre);
    if (entry.Typ == QLatin1String("RGN")) noteFacts(RGNReaders, entry.Name, i, facts.rgn);
    if (entry.Typ == QLatin1String("LBL")) noteFacts(LBLReaders, entry.Name, i, facts.lbl);
    if (entry.Typ == QLatin1String("NET")) noteFacts(NETReaders, entry.Name, i, facts.net);
    if (entry.Typ == QLatin1String("NOD")) noteFacts(NODReaders, entry.Name, i, facts.nod);
  }
  return facts;
}

TileLabels ImgMap::labelsOf(const QString& subFileName) {
  return {find(LBLReaders, subFileName), find(NETReaders, subFileName)};
}

Garmin_RGN* ImgMap::rgnOf(const QString& subFileName) {
  return find(RGNReaders, subFileName);
}

}  // namespace korvian::garmin

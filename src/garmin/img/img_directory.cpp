/*
 * Turns the start of an IMG container into header facts and a list of directory slots.
 * readImgHeader finds the block size, the directory start and the offset of the first subfile;
 * readDirectory uses these to fetch the whole directory in one read and passes a single cursor
 * through ReadSubFile, slot by slot. This works because ReadSubFile leaves the cursor exactly one
 * slot further, whether the slot is free or used.
 */
#include "garmin/img/img_directory.h"

#include "common/text/text_encoding.h"

namespace korvian::garmin {
namespace {

constexpr qint64 kFirstSubOffsetField = 0x40C;
constexpr qint64 kSecondFirstSubOffsetField = 0x100C;
constexpr qint64 kDirectoryStart = 0x600;
constexpr qint64 kSecondDirectoryStart = 0x1200;
constexpr quint16 kNoBlock = 0xFFFF;

// Description bytes above 32 as characters, the rest dropped.
QString descriptionPart(const QByteArray& bytes) {
  QByteArray kept;
  for (const char c : bytes) {
    if (static_cast<quint8>(c) > 32) kept.append(c);
  }
  return decodeWindows1252(kept);
}

// Every byte other than 0 as a character.
QString slotText(const QByteArray& bytes) {
  QByteArray kept;
  for (const char c : bytes) {
    if (c != 0) kept.append(c);
  }
  return decodeWindows1252(kept);
}

}  // namespace

ImgHeader readImgHeader(ImgSource& source) {
  ImgHeader header;
  // One read covers both places of the first-subfile offset; a smaller file is read just up to its
  // end.
  ByteCursor head(source.read(0, std::min<qint64>(source.size(), kSecondFirstSubOffsetField + 4)), 0);

  head.seek(0x0A);
  const int updateMonth = head.u8();
  const int updateYear = head.u8();
  // Year bytes from 99 up count from 1900, lower ones from 2000: 99 gives 1999, 110 gives 2010, 98
  // gives 2098.
  header.TxtUpdate = QStringLiteral("%1.%2").arg(updateMonth).arg(updateYear >= 99 ? 1900 + updateYear
                                                                                    : 2000 + updateYear);
  head.seek(0x39);
  const int createYear = head.u16();
  const int createMonth = head.u8();
  const int createDay = head.u8();
  header.TxtCreate = QStringLiteral("%1.%2.%3")
                         .arg(createDay, 2, 10, QLatin1Char('0'))
                         .arg(createMonth, 2, 10, QLatin1Char('0'))
                         .arg(createYear, 4, 10, QLatin1Char('0'));

  head.seek(0x49);
  const QByteArray firstPart = head.take(20);
  head.seek(0x61);
  const int exponent = head.u8() + head.u8();
  // The block size is 2 to the sum of two bytes; 30 is the largest exponent whose power fits in a
  // qint32.
  if (exponent >= 31) failDamaged(QStringLiteral("Overflow (block size 2^%1)").arg(exponent));
  header.BlockSize = qint32{1} << exponent;
  head.seek(0x65);
  header.TxtDescription = descriptionPart(firstPart) + descriptionPart(head.take(30));

  head.seek(kFirstSubOffsetField);
  header.FirstSubOffset = head.u32();
  header.DirectoryStart = kDirectoryStart;
  if (header.FirstSubOffset == 0) {
    head.seek(kSecondFirstSubOffsetField);
    header.FirstSubOffset = head.u32();
    header.DirectoryStart = kSecondDirectoryStart;
  }
  if (header.FirstSubOffset > source.size()) {
    failDamaged(QStringLiteral("First subfile at %1 beyond the end of the file").arg(header.FirstSubOffset));
  }
  header.TxtInfo = QStringLiteral("Offset First SubFile: 0x%1 / Block: %2")
                       .arg(QString::number(header.FirstSubOffset, 16).toUpper())
                       .arg(header.BlockSize);
  return header;
}

Garmin_IMGSubFile ReadSubFile(ByteCursor& slot, qint32 blockSize) {
  Garmin_IMGSubFile entry;
  const qint64 start = slot.position();
  // A first byte of 0 marks a free slot: the entry keeps its defaults, and the cursor still has to
  // move on to the next slot.
  if (slot.u8() == 0) {
    slot.seek(start + kDirectorySlotSize);
    return entry;
  }
  entry.Name = slotText(slot.take(8));
  entry.Typ = slotText(slot.take(3));
  entry.Size = slot.u32();
  entry.Part = slot.u16();
  slot.seek(start + 32);
  // 240 numbers of two bytes fill the slot from byte 32 to 512, so no closing seek is needed.
  for (int i = 0; i < 240; ++i) {
    const quint16 block = slot.u16();
    if (block != kNoBlock) entry.Blocks.push_back(block);
  }
  entry.SubSize = static_cast<qint64>(entry.Blocks.size()) * blockSize;
  return entry;
}

std::vector<Garmin_IMGSubFile> readDirectory(ImgSource& source, const ImgHeader& header) {
  std::vector<Garmin_IMGSubFile> entries;
  // Rounds up to whole slots: from 0x600 to 0xE00 are 2048 bytes, hence 4 slots. An offset at or
  // before the directory start gives 0 or less, and the list stays empty.
  const qint64 slotCount = (header.FirstSubOffset - header.DirectoryStart + kDirectorySlotSize - 1) / kDirectorySlotSize;
  if (slotCount <= 0) return entries;
  ByteCursor directory(source.read(header.DirectoryStart, slotCount * kDirectorySlotSize), header.DirectoryStart);
  entries.reserve(static_cast<std::size_t>(slotCount));
  for (qint64 i = 0; i < slotCount; ++i) entries.push_back(ReadSubFile(directory, header.BlockSize));
  return entries;
}

}  // namespace korvian::garmin

/*
 * Lays rows out on one Jet data page: two-byte row offsets grow upwards behind the 14-byte header
 * while row bytes grow downwards from the page end, and the fit check keeps the two from meeting.
 */
#include "platform/jet/jet_data_page.h"

#include "platform/jet/jet_page_bytes.h"

#include <stdexcept>

namespace korvian::jet {
namespace {
constexpr int kHeaderSize = 14;
constexpr int kFreeSpaceOffset = 2;
constexpr int kOwnerOffset = 4;
constexpr int kRowCountOffset = 12;
}  // namespace

// The + 1 counts the new row's own offset, so an empty page takes a row of at most kJet4PageSize -
// 16 bytes.
bool jetDataPageFits(int rowCount, int usedBytes, int rowSize) {
  return rowCount < kMaxRowsPerPage && kHeaderSize + 2 * (rowCount + 1) + usedBytes + rowSize <= kJet4PageSize;
}

QByteArray jetDataPage(quint32 owner, const std::vector<QByteArray>& rows) {
  QByteArray page(kJet4PageSize, '\0');
  page[0] = kDataPageType;
  page[1] = 0x01;
  putLittleEndian(page, kOwnerOffset, owner);
  putLittleEndian(page, kRowCountOffset, quint16(rows.size()));
  int end = kJet4PageSize;
  int used = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!jetDataPageFits(int(i), used, int(rows[i].size()))) throw std::logic_error("Jet rows overflow a data page");
    end -= int(rows[i].size());
    used += int(rows[i].size());
    page.replace(end, int(rows[i].size()), rows[i]);
    putLittleEndian(page, kHeaderSize + 2 * int(i), quint16(end));
  }
  // The next row's offset has to come out of this figure too.
  putLittleEndian(page, kFreeSpaceOffset, quint16(kJet4PageSize - kHeaderSize - 2 * int(rows.size()) - used));
  return page;
}

}  // namespace korvian::jet

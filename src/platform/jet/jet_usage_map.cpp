/*
 * Records a list of page numbers as bits, either inside the map's own row or, when the list spans
 * 512 pages or more, on separate map pages that the row points to. The choice looks only at the
 * first and last entry, so the list must be in ascending order.
 */
#include "platform/jet/jet_usage_map.h"

#include "platform/jet/jet_page_bytes.h"

namespace korvian::jet {
namespace {

constexpr int kInlineBitmapBytes = 64;
constexpr quint32 kInlinePages = kInlineBitmapBytes * 8;
constexpr int kMapPageHeader = 4;
constexpr quint32 kPagesPerMapPage = (kJet4PageSize - kMapPageHeader) * 8;

void setBit(QByteArray& bytes, int offset, quint32 bit) {
  const int at = offset + int(bit / 8);
  bytes[at] = char(bytes[at] | (1 << (bit % 8)));
}

JetUsageMap inlineMap(const std::vector<quint32>& pages, quint32 start) {
  JetUsageMap map;
  map.row = QByteArray(1, '\0');
  appendLittleEndian(map.row, start);
  map.row.append(kInlineBitmapBytes, '\0');
  // The bitmap starts after the type byte and the 4-byte start page.
  for (quint32 page : pages) setBit(map.row, 5, page - start);
  return map;
}

JetUsageMap referenceMap(const std::vector<quint32>& pages, quint32 firstMapPage) {
  JetUsageMap map;
  map.row = QByteArray(1, '\x01');
  const quint32 slotCount = pages.back() / kPagesPerMapPage + 1;
  std::vector<int> pageOfSlot(slotCount, -1);
  for (quint32 page : pages) {
    const quint32 slot = page / kPagesPerMapPage;
    if (pageOfSlot[slot] < 0) {
      pageOfSlot[slot] = int(map.mapPages.size());
      QByteArray mapPage(kJet4PageSize, '\0');
      mapPage[0] = kUsageMapPageType;
      mapPage[1] = 0x01;
      map.mapPages.push_back(mapPage);
    }
    setBit(map.mapPages[size_t(pageOfSlot[slot])], kMapPageHeader, page % kPagesPerMapPage);
  }
  // A slot without pages gets 0 and no map page. Pages 4 and 70000 fall in slots 0 and 2, so the
  // row holds firstMapPage, 0 and firstMapPage + 1.
  for (int index : pageOfSlot) appendLittleEndian(map.row, index < 0 ? quint32{0} : firstMapPage + quint32(index));
  return map;
}

}  // namespace

JetUsageMap jetUsageMap(const std::vector<quint32>& pages, quint32 firstMapPage) {
  if (pages.empty()) return inlineMap(pages, 0);
  const quint32 start = pages.back() < kInlinePages ? 0 : pages.front();
  if (pages.back() - start < kInlinePages) return inlineMap(pages, start);
  return referenceMap(pages, firstMapPage);
}

}  // namespace korvian::jet

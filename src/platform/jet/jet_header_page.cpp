#include "platform/jet/jet_header_page.h"

#include "platform/jet/jet_page_bytes.h"
#include "platform/jet/jet_rc4.h"

#include <cmath>

namespace korvian::jet {
namespace {

constexpr char kFormatName[] = "Standard Jet DB";
constexpr int kFormatNameOffset = 0x04;
constexpr int kVersionOffset = 0x14;
constexpr char kJet4Version = 0x01;

// Offsets inside the unmasked part, counted from the page start.
constexpr int kSlotTableOffset = 0x18;
constexpr int kCodePageOffset = 0x3c;
constexpr int kEncryptionKeyOffset = 0x3e;
constexpr int kPasswordOffset = 0x42;
constexpr int kPasswordSize = 40;
constexpr int kSortVersionOffset = 0x6a;
constexpr quint16 kSortVersion = 0x2527;
constexpr int kLanguageOffset = 0x6e;
constexpr int kCreationDateOffset = 0x72;

// Unmasked fields after the masked part, as Jet 4 files carry them.
constexpr int kEngineCodeOffset = 0x98;
constexpr quint32 kEngineCode = 0x0654;
constexpr int kEngineNameOffset = 0x9c;
constexpr char kEngineName[] = "4.0";

}  // namespace

QByteArray jetHeaderMaskKey() { return QByteArray("\xC7\xDA\x39\x6B", 4); }

QByteArray jetHeaderPage(const JetLocale& locale, double creationDate) {
  QByteArray page(kJet4PageSize, '\0');
  page[1] = 0x01;
  page.replace(kFormatNameOffset, int(sizeof kFormatName), kFormatName, int(sizeof kFormatName));
  page[kVersionOffset] = kJet4Version;

  // Fixed words every Jet 4 header carries at the start of the masked part.
  for (quint32 slot = 0; slot < 6; ++slot) putLittleEndian(page, kSlotTableOffset + 4 * int(slot), slot);
  page[kSlotTableOffset + 1] = 0x01;
  page[kSlotTableOffset + 5] = 0x01;
  putLittleEndian(page, kCodePageOffset, locale.codePage);
  putLittleEndian(page, kEncryptionKeyOffset, quint32{0});
  // The password field holds the password masked with the whole days of the creation date;
  // an empty password leaves the mask itself.
  const auto dateMask = static_cast<quint32>(static_cast<qint32>(std::trunc(creationDate)));
  for (int i = 0; i < kPasswordSize; i += 4) putLittleEndian(page, kPasswordOffset + i, dateMask);
  putLittleEndian(page, kSortVersionOffset, kSortVersion);
  putLittleEndian(page, kLanguageOffset, locale.languageId);
  QByteArray date;
  appendDouble(date, creationDate);
  page.replace(kCreationDateOffset, int(date.size()), date);

  const QByteArray masked = rc4(jetHeaderMaskKey(), page.mid(kMaskedHeaderOffset, kMaskedHeaderSize));
  page.replace(kMaskedHeaderOffset, kMaskedHeaderSize, masked);

  putLittleEndian(page, kEngineCodeOffset, kEngineCode);
  page.replace(kEngineNameOffset, int(sizeof kEngineName) - 1, kEngineName, int(sizeof kEngineName) - 1);
  return page;
}

}  // namespace korvian::jet

/*
 * Judges a file by its first bytes and its total size, so that one of the wrong kind or length is
 * refused with a reason before libmdb opens it.
 */
#include "platform/jet/convert/jet_header.h"

#include "platform/jet/convert/jet_error.h"

namespace korvian::jet {
namespace {

constexpr char kMagic[] = {0x00, 0x01, 0x00, 0x00};
constexpr char kJetName[] = "Standard Jet DB";
constexpr char kAceName[] = "Standard ACE DB";
constexpr int kNameOffset = 4;
constexpr int kVersionOffset = 0x14;
constexpr int kJet3PageSize = 2048;
constexpr int kJet4PageSize = 4096;

}  // namespace

void checkJetHeader(const QByteArray& start, qint64 fileSize) {
  if (fileSize == 0) throw JetError(QStringLiteral("the file is empty"));
  const bool hasMagic = start.startsWith(QByteArray(kMagic, sizeof kMagic));
  if (hasMagic && start.mid(kNameOffset).startsWith(kAceName))
    throw JetError(QStringLiteral("an Access 2007 or later database, not Jet 3 or Jet 4"));
  // Reading the version byte at offset 20 needs at least 21 bytes. For a shorter start, mid gives
  // what is left or nothing, and the name test fails.
  if (!hasMagic || !start.mid(kNameOffset).startsWith(kJetName) || start.size() <= kVersionOffset)
    throw JetError(QStringLiteral("not a Jet database"));
  // Without the cast, a byte of 0x80 or more could become negative and slip past the test for
  // versions above 1.
  const int version = static_cast<unsigned char>(start[kVersionOffset]);
  if (version > 1) throw JetError(QStringLiteral("an Access 2007 or later database, not Jet 3 or Jet 4"));
  const int pageSize = version == 0 ? kJet3PageSize : kJet4PageSize;
  // For version 1 the smallest accepted size is 8192. A file of 10000 bytes leaves 1808 over after
  // two pages and is refused.
  if (fileSize < 2LL * pageSize || fileSize % pageSize != 0)
    throw JetError(QStringLiteral("the file is truncated (%1 bytes is not a whole number of %2-byte pages)")
                       .arg(fileSize)
                       .arg(pageSize));
}

}  // namespace korvian::jet

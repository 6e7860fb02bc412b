#pragma once

#include <QByteArray>

namespace korvian::jet {

// The bytes the header check needs from the start of a file.
inline constexpr int kJetHeaderBytes = 4096;

// Checks the start of a file before libmdb sees it: throws JetError with the reason when it is
// empty, no Jet database, a later Access format, or shorter than its first two pages.
// fileSize is the whole file's size.
void checkJetHeader(const QByteArray& start, qint64 fileSize);

}  // namespace korvian::jet

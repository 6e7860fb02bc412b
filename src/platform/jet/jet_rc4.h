#pragma once

#include <QByteArray>

namespace korvian::jet {

// RC4 over data with key: Jet masks part of its header page with it. The same call masks and
// unmasks.
QByteArray rc4(const QByteArray& key, const QByteArray& data);

}  // namespace korvian::jet

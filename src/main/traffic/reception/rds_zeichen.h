#pragma once

#include <QByteArrayView>
#include <QString>

namespace korvian {

// Station names and radiotext as shown: bytes through the RDS character table (0x91 "ä",
// 0x97 "ö", 0x8D "ß", ...); control characters become spaces.
QString rdsText(QByteArrayView bytes);

}  // namespace korvian

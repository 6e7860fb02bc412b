#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korvian {

// One record of a speed-camera list: type, longitude, latitude, name, speed; type and name are
// not stored.
struct BlitzerEintrag {
  double longitude = 0;
  double latitude = 0;
  QString speed;  // the field as written; the import stores it as a whole number
  bool operator==(const BlitzerEintrag&) const = default;
};

// A speed-camera list: a first line (not beginning with ";") naming "Type", "Longitude",
// "Latitude" and "Speed", then records of five comma-separated fields (quotes honoured). Lines
// with fewer fields are skipped.
struct BlitzerListe {
  bool isList = false;  // the first line is the list's header
  std::vector<BlitzerEintrag> records;
};

// The first line that does not begin with ";" (empty when there is none).
QString firstDataLine(const QStringList& lines);
bool isSpeedCameraHeader(const QString& line);
BlitzerListe readSpeedCameraList(const QStringList& lines);

// The header of the intermediate speed-camera file.
inline const QString kSpeedCameraHeader = QStringLiteral("Type,Longitude,Latitude,Name,Speed");

}  // namespace korvian

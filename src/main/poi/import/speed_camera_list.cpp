/*
 * Recognises a speed camera list by its header and turns the rows below into records of longitude,
 * latitude and speed.
 */
#include "main/poi/import/speed_camera_list.h"

#include "main/poi/import/quoted_fields.h"
#include "main/poi/store/poi_line.h"

namespace korvian {

namespace {

constexpr int kRecordFields = 5;

}  // namespace

QString firstDataLine(const QStringList& lines) {
  for (const QString& line : lines) {
    if (!line.startsWith(QLatin1Char(';'))) return line;
  }
  return {};
}

// Looks for the words anywhere, so quoted headers pass too.
bool isSpeedCameraHeader(const QString& line) {
  return line.contains(QLatin1String("Type")) && line.contains(QLatin1String("Longitude")) &&
         line.contains(QLatin1String("Latitude")) && line.contains(QLatin1String("Speed"));
}

BlitzerListe readSpeedCameraList(const QStringList& lines) {
  BlitzerListe liste;
  qsizetype i = 0;
  while (i < lines.size() && lines[i].startsWith(QLatin1Char(';'))) ++i;
  // Only semicolon lines may precede the header; otherwise the result is empty with isList false.
  if (i >= lines.size() || !isSpeedCameraHeader(lines[i])) return liste;
  liste.isList = true;
  for (++i; i < lines.size(); ++i) {
    const QStringList fields = splitQuotedFields(lines[i]);
    // Speed is field 4, so shorter rows are passed over.
    if (fields.size() < kRecordFields) continue;
    liste.records.push_back({leadingNumber(fields[1]), leadingNumber(fields[2]), fields[4]});
  }
  return liste;
}

}  // namespace korvian

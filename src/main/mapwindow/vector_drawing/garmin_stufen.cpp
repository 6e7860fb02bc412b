/*
 * Builds and resets the table that assigns a map level to each of 16 zoom steps, fitting a default
 * row to the levels a map holds, and lists a folder's map files by name.
 */
#include "main/mapwindow/vector_drawing/garmin_stufen.h"

#include <QDir>

namespace korvian {

void garminStufenZuruecksetzen(GarminStufenTabelle& stufen) {
  for (int i = 0; i <= 10; ++i) stufen[static_cast<std::size_t>(i)] = static_cast<quint8>(10 - i);
}

GarminStufenTabelle garminStufenAusLevels(const std::array<bool, 16>& imgLevels, int systemMode) {
  static constexpr GarminStufenTabelle kSchnell{9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 1, 1, 0, 0, 0, 0};
  static constexpr GarminStufenTabelle kMittel{9, 9, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0};
  static constexpr GarminStufenTabelle kLangsam{9, 9, 8, 7, 6, 5, 4, 4, 3, 3, 2, 1, 1, 0, 0, 0};
  const GarminStufenTabelle& zeile = systemMode < 2 ? kSchnell : systemMode < 4 ? kMittel : kLangsam;
  quint8 feinste = 15;
  quint8 groebste = 0;
  // The test runs before the decrement, so the unsigned counter visits 15 down to 0 and the last
  // hit is the lowest level.
  for (quint8 l = 16; l-- > 0;) {
    if (imgLevels[l]) feinste = l;
  }
  for (quint8 l = 0; l < 16; ++l) {
    if (imgLevels[l]) groebste = l;
  }
  GarminStufenTabelle stufen{};
  for (std::size_t i = 0; i < 16; ++i) {
    const quint8 level = zeile[i];
    // With data at levels 2 to 5, a row value of 9 gives 5 and a row value of 1 gives 2.
    stufen[i] = imgLevels[level] ? level : level < feinste ? feinste : groebste;
  }
  return stufen;
}

QStringList garminKarten(const QString& ordner) {
  QStringList namen;
  for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    if (f.fileName().endsWith(QLatin1String(".img"), Qt::CaseInsensitive)) namen << f.fileName().chopped(4);
  }
  return namen;
}

}  // namespace korvian

/*
 * Writes one input as a calibration file beside a tiny picture, imports it into an emptied Maps
 * folder and aborts when a result breaks a rule. The ending of the given name selects both the
 * importer and the matching parser. The import is judged by where the picture ends up, the parser
 * by its numbers, read separately from the same bytes.
 */
#pragma once

// The calibration-file targets: each input is imported as a picture map through the map
// window's importer, with two places always found near it.

#include "fuzz/support/fuzz_input.h"
#include "main/mapwindow/picture_maps/kalibrier_dateien.h"
#include "main/mapwindow/picture_maps/karten_import.h"

#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvian::fuzz {

inline constexpr std::size_t kMaxCalibrationInput = 64 * 1024;

inline int importCalibration(const std::uint8_t* data, std::size_t size, const QString& name) {
  // An input of exactly 65536 bytes still runs; one byte more returns before any file is touched.
  if (size > kMaxCalibrationInput) return 0;
  const QByteArray inhalt = inputBytes(data, size);
  const QDir ordner(scratchFolder().path());
  // Without this, pictures left by an earlier input could change where this one is placed.
  QDir(ordner.filePath(QStringLiteral("Maps"))).removeRecursively();
  ordner.mkpath(QStringLiteral("Maps"));
  ordner.mkpath(QStringLiteral("atlas"));
  const QString maps = ordner.filePath(QStringLiteral("Maps"));
  QFile bild(ordner.filePath(QStringLiteral("atlas/vaduz.png")));
  if (bild.open(QIODevice::WriteOnly)) bild.write("png");
  bild.close();
  const QString datei = ordner.filePath(QStringLiteral("atlas/") + name);
  QFile kalibrierung(datei);
  if (kalibrierung.open(QIODevice::WriteOnly | QIODevice::Truncate)) kalibrierung.write(inhalt);
  kalibrierung.close();

  const KartenImport import(maps, [](double, double, int) {
    return OrteTabelle{{QStringLiteral("2")},
                       {QStringLiteral("Vaduz"), QStringLiteral("1"), {}, {}, {}},
                       {QStringLiteral("Schaan"), QStringLiteral("3"), {}, {}, {}}};
  });
  KartenRecordListe karten;
  // The ending is matched with case, so "a.MAP" goes to the GMI importer.
  const int index = name.endsWith(QLatin1String(".map")) ? import.CalMapImport(karten, datei)
                                                         : import.CalGMIImport(karten, datei);
  // Only an index above 0 is checked. The picture must lie directly in Maps: one in a subfolder
  // aborts too.
  if (index > 0 && QFileInfo(karten[index].Datei).absolutePath() != QFileInfo(maps).absoluteFilePath()) {
    std::fprintf(stderr, "picture placed outside Maps: %s\n", qPrintable(karten[index].Datei));
    std::abort();
  }
  // Parsed even when the import gave no map, so rejected files have their numbers checked too.
  const KartenRecord werte = name.endsWith(QLatin1String(".map")) ? leseOziMap(inhalt).kalibrierung
                                                                  : leseGmi(inhalt).kalibrierung;
  for (const float wert : {werte.LeftTopLon, werte.RightTopLat, werte.RightTopLon, werte.MiddleBotLat, werte.RightTopX,
                           werte.LeftBotY, werte.MiddleBotX}) {
    if (!std::isfinite(wert)) {
      std::fprintf(stderr, "calibration value not finite\n");
      std::abort();
    }
  }
  return 0;
}

}  // namespace korvian::fuzz

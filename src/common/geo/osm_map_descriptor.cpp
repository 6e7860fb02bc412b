/*
 * Derives a map's name and kind from the imported file's name and records them with the date in an
 * INI descriptor. OSMMapsSave calls the two helpers first and writes only once there is a name.
 */
#include "common/geo/osm_map_descriptor.h"

#include "common/files/ini_file.h"
#include "common/files/path_functions.h"

#include <QDir>

namespace korvian {

QString kartenName(const QString& importDatei) {
  QString datei = NurDateiname(importDatei);
  // A packed extract loses its packing's ending first ("Bayern.osm.gz" -> "Bayern.osm").
  for (const QLatin1String packung : {QLatin1String(".gz"), QLatin1String(".bz2")}) {
    if (datei.endsWith(packung, Qt::CaseInsensitive)) {
      datei.chop(packung.size());
      // At most one packing ending is removed; without the break, "x.bz2.gz" would lose both.
      break;
    }
  }
  // Four characters or fewer leave no name, so ".osm" gives an empty text.
  return datei.size() > 4 ? datei.chopped(4) : QString();
}

QString importArt(const QString& importDatei) {
  // The comparison is case-sensitive, unlike the one for packings.
  return NurDateiname(importDatei).right(3) == QLatin1String("dwl") ? QStringLiteral("Download")
                                                                    : QStringLiteral("Import");
}

QString OSMMapsSave(const QString& osmOrdner, const QString& importDatei, const QDate& heute) {
  const QString name = kartenName(importDatei);
  // Leaves before any write, so a blank name does not create a file called just ".dat".
  if (name.trimmed().isEmpty()) return {};
  const QString art = importArt(importDatei);
  const QString datum = heute.toString(QStringLiteral("dd.MM.yyyy"));
  const QString datei = QDir(osmOrdner).filePath(name + QStringLiteral(".dat"));
  const QString abschnitt = QStringLiteral("OSMMap");
  INISchreiben(datei, abschnitt, QStringLiteral("Date"), datum);
  INISchreiben(datei, abschnitt, QStringLiteral("Version"), heute.toString(QStringLiteral("yyyyMM")));
  INISchreiben(datei, abschnitt, QStringLiteral("Name"), name);
  INISchreiben(datei, abschnitt, QStringLiteral("Import"), art);
  // For "Bayern.osm.gz" the line ends in "Bayern (Import)".
  return datum + QStringLiteral(" - ") + name + QStringLiteral(" (") + art + QLatin1Char(')');
}

}  // namespace korvian

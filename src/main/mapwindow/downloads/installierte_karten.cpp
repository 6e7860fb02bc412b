/*
 * Turns the map descriptors of a folder into display lines and supplies the single line for an
 * empty list; it keeps no state, so each call reads the folder afresh.
 */
#include "main/mapwindow/downloads/installierte_karten.h"

#include "common/files/ini_file.h"

#include <QDir>

namespace korvian {

namespace {

constexpr int kErstesJahrMitKarten = 2012;

}  // namespace

QStringList installierteKarten(const QString& osmOrdner) {
  QStringList zeilen;
  const QDir ordner(osmOrdner);
  // Name filters ignore the letter case, so "Alpen.DAT" counts too; a folder that does not exist
  // gives an empty list.
  for (const QString& name : ordner.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
    const QString datei = ordner.filePath(name);
    const auto wert = [&datei](const char* schluessel, const QString& vorgabe) {
      return SystemAPI::INILesen(datei, QStringLiteral("OSMMap"), QString::fromLatin1(schluessel), vorgabe);
    };
    zeilen.append(wert("Date", QString()) + QStringLiteral(" - ") + wert("Name", QString()) + QStringLiteral(" (") +
                  wert("Import", QStringLiteral("Setup")) + QStringLiteral(")"));
  }
  return zeilen;
}

QString keineInstalliertenKarten(bool deutsch, int jahr) {
  if (!deutsch) return QStringLiteral("No installed OSM-Maps found");
  // The year counts in German alone: 2011 gives the first text, 2012 the second.
  return jahr < kErstesJahrMitKarten ? QStringLiteral("Anzeige erst mit Karten ab 01.08.2011")
                                     : QStringLiteral("Keine installierten OSM-Karten gefunden");
}

}  // namespace korvian

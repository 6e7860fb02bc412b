/*
 * Builds and reads the files through which the program talks to the two tile tools; nothing here
 * starts a program. For MobileAtlas the user's settings are set aside first, then values derived
 * from them and from the view are written in their place, and after the run the maps are collected
 * and the user's file is put back. For MapCalibrator a base name joins picture and calibration,
 * and the picture's path goes into the tool's own configuration. Between the calls the state lies
 * in the tool's folder and in the MobacEinstellungen passed along. Box coordinates count in
 * 1/100000 degree.
 */
#include "main/mapwindow/downloads/kachel_werkzeuge.h"

#include "common/files/atomic_file.h"
#include "common/files/durable_replace.h"
#include "common/text/text_encoding.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_format.h"
#include "platform/formats/xml_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace korvian {
namespace {

constexpr double kHunderttausendstel = 100000;
constexpr int kKleinerBildschirm = 768;
constexpr int kConfigZeile = 44;
constexpr int kMcBildGroesse = 2000;

// 947000 becomes "9.47". Ten significant digits hold three before the point and all five decimals.
QString gradText(double wert) { return QString::number(wert / kHunderttausendstel, 'g', 10); }

// Double quotes are escaped too, so the result also fits into an attribute such as lon="...".
QString xml(const QString& text) { return text.toHtmlEscaped(); }

// A node of the user's settings; `sonst` when the file or the node is missing.
QString xmlWert(const QString& datei, const QString& xpath, const QString& sonst) {
  try {
    const QString wert = SystemAPI::XMLLesen(datei, xpath);
    // "X" is taken as no value, just like an error while reading.
    return wert == QLatin1String("X") ? sonst : wert;
  } catch (const VbError&) {
    return sonst;
  }
}

QString settingsOrg(const QString& ordner) { return QDir(ordner).filePath(QStringLiteral("settings.org")); }
QString settingsXml(const QString& ordner) { return QDir(ordner).filePath(QStringLiteral("settings.xml")); }

}  // namespace

int mobacZoom(const SichtBoxRec& box) {
  // Half the width of the view decides. A view 0.17 degrees wide gives 17000 / 2 = 8500, which is
  // not below 8000 but below 20000: zoom 11. A value right on a limit gets the smaller zoom.
  const double s = std::abs(box.rechtsUnten.lon - box.linksOben.lon) / 2;
  if (s < 300) return 15;
  if (s < 2000) return 14;
  if (s < 4000) return 13;
  if (s < 8000) return 12;
  if (s < 20000) return 11;
  if (s < 50000) return 10;
  return 9;
}

MobacEinstellungen mobacEinstellungen(const QString& werkzeugOrdner, const SichtBoxRec& box, QSize bildschirm) {
  MobacEinstellungen e;
  const QString org = settingsOrg(werkzeugOrdner);
  e.lon = gradText(box.mitte.lon);
  e.lat = gradText(box.mitte.lat);
  e.zoom = mobacZoom(box);
  e.bildschirm = bildschirm;
  // Read from settings.org, since settings.xml may already be the one written here. Without that
  // file the folder "atlases" beside the tool and an empty map source are used.
  e.ausgabeOrdner = xmlWert(org, QStringLiteral("/settings/directories/atlasOutputDirectory"),
                            QDir(werkzeugOrdner).filePath(QStringLiteral("atlases")));
  e.kartenQuelle = xmlWert(org, QStringLiteral("/settings/mapviewMapSource"), QString());
  const QString zehntel = QStringLiteral("0");
  // Latitude, then longitude, in whole tenths of a degree: 47.18 becomes 471.8 and so "472".
  // mobacKarten looks for a folder of exactly this name inside the atlas.
  e.elementName = e.kartenQuelle + QLatin1Char('_') + Format(box.mitte.lat / kHunderttausendstel * 10, zehntel) +
                  QLatin1Char('_') + Format(box.mitte.lon / kHunderttausendstel * 10, zehntel);
  return e;
}

// The window stands 200 pixels from the left and is that much narrower than the screen, and 40
// pixels lower: 1280 x 1024 gives the size 1080/984. The same zoom is set for the view and for the
// selected level.
QByteArray mobacSettingsXml(const MobacEinstellungen& e) {
  QStringList z;
  z << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")
    << QStringLiteral(" <settings>") << QStringLiteral("   <directories>")
    << QStringLiteral("       <atlasOutputDirectory>") + xml(e.ausgabeOrdner) + QStringLiteral("</atlasOutputDirectory>")
    << QStringLiteral("   </directories>")
    << QStringLiteral("   <elementName>") + xml(e.elementName) + QStringLiteral("</elementName>")
    << QStringLiteral("   <mainWindow>") << QStringLiteral("        <rightPanelVisible>false</rightPanelVisible>")
    << QStringLiteral("        <position>200/0</position>")
    << QStringLiteral("        <size>%1/%2</size>").arg(e.bildschirm.width() - 200).arg(e.bildschirm.height() - 40)
    << QStringLiteral("        <maximized>false</maximized>") << QStringLiteral("     <collapsedPanels>")
    << QStringLiteral("           <collapsedPanel>Coordinates</collapsedPanel>")
    << QStringLiteral("           <collapsedPanel>TileImageParameters</collapsedPanel>")
    << QStringLiteral("           <collapsedPanel>Saved profiles</collapsedPanel>");
  // One more panel is folded on low screens; a height of exactly 768 does not count as low.
  if (e.bildschirm.height() < kKleinerBildschirm) z << QStringLiteral(" <collapsedPanel>Zoom Levels</collapsedPanel>");
  z << QStringLiteral("     </collapsedPanels>") << QStringLiteral("   </mainWindow>")
    << QStringLiteral("   <mapviewCenterCoordinate lon=\"%1\" lat=\"%2\"/>").arg(xml(e.lon), xml(e.lat))
    << QStringLiteral("   <mapviewMapSource>") + xml(e.kartenQuelle) + QStringLiteral("</mapviewMapSource>")
    << QStringLiteral("   <mapviewZoom>%1</mapviewZoom>").arg(e.zoom) << QStringLiteral("   <selectedZoomLevels>")
    << QStringLiteral("       <zoomLevel>%1</zoomLevel>").arg(e.zoom) << QStringLiteral("   </selectedZoomLevels>")
    << QStringLiteral("   <tileImageFormat>PNG</tileImageFormat>") << QStringLiteral("</settings>");
  return (z.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// mobacKarten later finds the output folder by this atlas name, so both must get the same one.
QByteArray mobacProfilXml(const QString& atlasName) {
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                         "<atlas outputFormat=\"OziPng\" name=\"%1\" version=\"1\"/>\n")
              .arg(atlasName.toHtmlEscaped()))
      .toUtf8();
}

QString mobacAtlasName(const QDateTime& jetzt, const QString& programmName) {
  return jetzt.toString(QStringLiteral("yyyyMMddHHss")) + QLatin1Char('_') + programmName;
}

bool mobacEigeneBehalten(const QString& werkzeugOrdner) {
  // An existing settings.org is the user's file from a run that was not cleaned up, and
  // settings.xml is then not theirs, so nothing is renamed. Having no settings at all also counts
  // as success. A second call therefore changes nothing.
  if (QFile::exists(settingsOrg(werkzeugOrdner)) || !QFile::exists(settingsXml(werkzeugOrdner))) return true;
  // No sync of its own: a power cut leaves the user's file whole under either name (a kept
  // settings.org is never overwritten), and writing our settings.xml next syncs this folder,
  // the new name included.
  return QFile::rename(settingsXml(werkzeugOrdner), settingsOrg(werkzeugOrdner));
}

bool mobacVorbereiten(const QString& werkzeugOrdner, const MobacEinstellungen& e, const QString& atlasName) {
  // The order protects the user's file: settings.xml is written only after the old one is kept,
  // and the profile only after the settings.
  return mobacEigeneBehalten(werkzeugOrdner) && writeFileAtomically(settingsXml(werkzeugOrdner), mobacSettingsXml(e)) &&
         writeFileAtomically(QDir(werkzeugOrdner).filePath(QStringLiteral("mobac-profile.xml")),
                             mobacProfilXml(atlasName));
}

QStringList mobacKarten(const MobacEinstellungen& e, const QString& atlasName, QString* atlasOrdner) {
  const QDir ausgabe(e.ausgabeOrdner);
  const QStringList atlanten =
      ausgabe.entryList({atlasName + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  if (atlanten.isEmpty()) return {};
  const QString atlas = ausgabe.filePath(atlanten.first());
  // Set even if the atlas holds no maps, so that the caller can tell an empty atlas from a missing
  // one.
  if (atlasOrdner) *atlasOrdner = atlas;
  const QDir element(QDir(atlas).filePath(e.elementName));
  QStringList karten;
  for (const QString& name : element.entryList({QStringLiteral("*.map")}, QDir::Files, QDir::Name)) {
    karten.append(element.filePath(name));
  }
  return karten;
}

void mobacAufraeumen(const QString& werkzeugOrdner) {
  // Without a kept file there is nothing to put back, and the settings.xml written here stays.
  if (!QFile::exists(settingsOrg(werkzeugOrdner))) return;
  replaceFileDurably(settingsOrg(werkzeugOrdner), settingsXml(werkzeugOrdner));
}

QString mcBasisname(const SichtBoxRec& box, double zoomWert) {
  // The first five characters of each coordinate: 947000 gives "94700" and 4728000 gives "47280".
  // With the zoom 14.8 cut to 14 the name is "MC9470047280_14".
  const auto fuenf = [](double wert) { return QString::number(wert, 'f', 0).left(5); };
  return QStringLiteral("MC") + fuenf(box.linksOben.lon) + fuenf(box.linksOben.lat) + QLatin1Char('_') +
         QString::number(static_cast<qint64>(std::trunc(zoomWert)));
}

QByteArray mcGmi(const QString& basisname, const SichtBoxRec& box) {
  const QString links = gradText(box.linksOben.lon), oben = gradText(box.linksOben.lat);
  const QString rechts = gradText(box.rechtsUnten.lon), unten = gradText(box.rechtsUnten.lat);
  const QString g = QString::number(kMcBildGroesse);
  QStringList z;
  // Two pixels are tied to the view's corners: 0;0 to the top left, 2000;2000 to the bottom right.
  // These lines put the longitude first, the border line the latitude: top, left, bottom, right.
  // The size must agree with the placeholder picture's 2000 pixels.
  z << QStringLiteral("Map Calibration data file v3.0") << basisname + QStringLiteral(".jpg") << g << g
    << QStringLiteral("0;0;") + links + QLatin1Char(';') + oben
    << g + QLatin1Char(';') + g + QLatin1Char(';') + rechts + QLatin1Char(';') + unten
    << QStringLiteral("Border and Scale")
    << oben + QLatin1Char(';') + links + QLatin1Char(';') + unten + QLatin1Char(';') + rechts
    << QStringLiteral("7000;13000");
  return (z.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool mcConfigSchreiben(const QString& werkzeugOrdner, const QString& bildPfad) {
  const QDir ordner(werkzeugOrdner);
  // "config.ini" and "Config.ini" name one file (name filters ignore the letter case).
  const QStringList gefunden = ordner.entryList({QStringLiteral("config.ini")}, QDir::Files, QDir::Name);
  if (gefunden.isEmpty()) return false;
  const QString pfad = ordner.filePath(gefunden.first());
  QFile datei(pfad);
  if (!datei.open(QIODevice::ReadOnly)) return false;
  // Split at the line feed, each line keeps its CR, so the untouched lines go back byte for byte.
  // The first line decides which ending new lines get.
  QList<QByteArray> zeilen = datei.readAll().split('\n');
  datei.close();
  const bool crlf = !zeilen.isEmpty() && zeilen.first().endsWith('\r');
  while (zeilen.size() < kConfigZeile) zeilen.append(crlf ? QByteArray("\r") : QByteArray());
  zeilen[kConfigZeile - 1] = encodeWindows1252(bildPfad) + (crlf ? "\r" : "");
  return writeFileAtomically(pfad, zeilen.join('\n'));
}

}  // namespace korvian

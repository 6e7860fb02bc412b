#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

namespace korvian {

// The files the two outside tile tools read, prepared for the shown area, and the files they
// leave. Mobile Atlas Creator takes its settings.xml (the user's own kept as settings.org while
// it runs) and an atlas profile; MapCalibrator takes a .gmi calibration and line 44 of its
// config.ini naming the output picture.

// Mobile Atlas Creator's zoom level from half the longitude span of the view (1/100000 degree).
int mobacZoom(const SichtBoxRec& box);

// What goes into settings.xml.
struct MobacEinstellungen {
  QString ausgabeOrdner;  // atlasOutputDirectory
  QString elementName;    // the map source + "_" + centre latitude and longitude in tenths
  QString kartenQuelle;   // mapviewMapSource
  QString lon, lat;       // the view centre, degrees with a decimal point
  int zoom = 9;
  QSize bildschirm;       // pixels
};

// Reads the user's settings (settings.org) of the tool folder and fills the settings for the
// view: the output folder (the tool folder's "atlases" when unreadable), the map source and the
// element name.
MobacEinstellungen mobacEinstellungen(const QString& werkzeugOrdner, const SichtBoxRec& box, QSize bildschirm);

// settings.xml and mobac-profile.xml, texts escaped.
QByteArray mobacSettingsXml(const MobacEinstellungen& e);
QByteArray mobacProfilXml(const QString& atlasName);
// The atlas name: "yyyymmddhhss" (hours, then seconds) + "_" + the program name.
QString mobacAtlasName(const QDateTime& jetzt, const QString& programmName);

// Keeps the user's settings.xml as settings.org, unless one is kept already; false when it
// could not be renamed.
bool mobacEigeneBehalten(const QString& werkzeugOrdner);
// Keeps the user's settings (as above) and writes the prepared files. False when a file could
// not be written.
bool mobacVorbereiten(const QString& werkzeugOrdner, const MobacEinstellungen& e, const QString& atlasName);
// The .map files the tool made for the atlas: the first folder in the output folder whose name
// begins with the atlas name, in its subfolder named after the element, sorted by name; the
// atlas folder in `atlasOrdner`.
QStringList mobacKarten(const MobacEinstellungen& e, const QString& atlasName, QString* atlasOrdner = nullptr);
// Puts the user's settings back: settings.org becomes settings.xml again, in one step that
// stays after a power cut.
void mobacAufraeumen(const QString& werkzeugOrdner);

// MapCalibrator's base name for the view: "MC" + the first five characters of the top-left
// longitude and of its latitude (1/100000 degree) + "_" + the whole zoom value.
QString mcBasisname(const SichtBoxRec& box, double zoomWert);
// The .gmi calibration of a 2000 x 2000 picture over the view.
QByteArray mcGmi(const QString& basisname, const SichtBoxRec& box);
// The tool's configuration (config.ini in any letter case) with line 44 replaced by the picture
// path, written to a new file renamed over it. False when it is missing or cannot be written.
bool mcConfigSchreiben(const QString& werkzeugOrdner, const QString& bildPfad);

}  // namespace korvian

/*
 * Turns a calibration file and the picture it names into a picture map of the folder Maps. Both
 * public imports run through importiere, which parses the file, finds the picture, checks its
 * type, places it with insKartenOrdner, and then completes, saves and appends the record. That
 * order matters: until the picture lies in Maps, neither Maps.ini nor the list is touched, so an
 * early return of 0 leaves both as they were.
 */
#include "main/mapwindow/picture_maps/karten_import.h"

#include "common/files/durable_replace.h"
#include "common/files/path_functions.h"
#include "common/geo/osm_map_descriptor.h"
#include "main/mapwindow/picture_maps/kalibrier_dateien.h"
#include "main/mapwindow/view/maps_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace korvian {
namespace {

constexpr int kMindestOrte = 2;
constexpr double kGradZuHunderttausendstel = 100000;
// The tool's own pictures are named after it and get no place names.
constexpr auto kOhneAliasPraefix = "VaziRoz";

bool kopiere(const QString& von, const QString& nach) { return QFile::copy(von, nach); }

QString ordnerVon(const QString& pfad) { return QFileInfo(pfad).absolutePath(); }

}  // namespace

QString oziBildPfad(const QString& mapDatei, const QString& zeile) {
  QString pfad = zeile;
  // Outside Windows, Qt takes only "/" as separator. There "C:/x/vaduz.png" counts as relative, is
  // not found below the folder, and ends as vaduz.png beside the .map file.
  pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QDir ordner(ordnerVon(mapDatei));
  if (!pfad.isEmpty() && QFileInfo(pfad).isAbsolute() && QFileInfo(pfad).isFile()) return pfad;
  if (!pfad.isEmpty() && QFileInfo(pfad).isRelative() && QFileInfo(ordner.filePath(pfad)).isFile()) {
    return ordner.filePath(pfad);
  }
  return ordner.filePath(NurDateiname(pfad));
}

KartenImport::KartenImport(QString mapsOrdner, OrteSuche orte, QLocale locale)
    : mapsOrdner_(std::move(mapsOrdner)), orte_(std::move(orte)), locale_(std::move(locale)), kopierer_(kopiere) {}

int KartenImport::CalMapImport(KartenRecordListe& karten, const QString& mFile) const {
  return importiere(karten, mFile, Art::OziMap);
}

int KartenImport::CalGMIImport(KartenRecordListe& karten, const QString& mFile) const {
  return importiere(karten, mFile, Art::Gmi);
}

QString KartenImport::insKartenOrdner(const QString& bild) const {
  const QFileInfo quelle(bild);
  if (!quelle.isFile()) return {};
  const QDir maps(mapsOrdner_);
  const QString ziel = maps.filePath(quelle.fileName());
  if (quelle.absolutePath().toLower() == QFileInfo(mapsOrdner_).absoluteFilePath().toLower()) return ziel;
  QString zwischen;
  {
    // Made inside Maps, so that the later rename stays within one folder. The end of the block
    // deletes this placeholder and frees its name, because QFile::copy, the default copier,
    // refuses a target that exists.
    QTemporaryFile platz(maps.filePath(QStringLiteral(".import-XXXXXX")));
    if (!platz.open()) return {};
    zwischen = platz.fileName();
  }
  // The copy goes to the free temporary name; only a whole copy replaces the picture, and only
  // once it is on the disk.
  if (!kopierer_(bild, zwischen)) {
    QFile::remove(zwischen);
    return {};
  }
  if (!replaceFileDurably(zwischen, ziel)) {
    QFile::remove(zwischen);
    return {};
  }
  return ziel;
}

int KartenImport::importiere(KartenRecordListe& karten, const QString& mFile, Art art) const {
  QFile datei(mFile);
  if (!datei.open(QIODevice::ReadOnly)) return 0;
  const KalibrierDatei inhalt = art == Art::OziMap ? leseOziMap(datei.readAll()) : leseGmi(datei.readAll());
  // For a .gmi file the file name alone counts: "../../a.jpg" is looked up as a.jpg beside the
  // .gmi file.
  const QString bild = art == Art::OziMap ? oziBildPfad(mFile, inhalt.bild)
                                          : QDir(ordnerVon(mFile)).filePath(NurDateiname(inhalt.bild));
  // Only a picture can become a picture map; nothing else a file names is copied.
  if (!istKartenbild(QFileInfo(bild).fileName())) return 0;
  const QString imOrdner = insKartenOrdner(bild);
  if (imOrdner.isEmpty() || !QFileInfo(imOrdner).isFile()) return 0;

  KartenRecord karte = inhalt.kalibrierung;
  karte.Name = kartenName(imOrdner);
  karte.Datei = imOrdner;
  const bool mitAlias = art == Art::OziMap || !karte.Name.startsWith(QLatin1String(kOhneAliasPraefix));
  if (mitAlias) karte.MapAlias = alias(karten, karte, art == Art::OziMap ? QStringLiteral("/") : QStringLiteral(" / "));
  karte.ShowMap = true;
  karte.ShowCities = karte.ShowStreet = karte.ShowAreas = karte.ShowOther = false;
  berechneKartenFelder(karte);
  MapSave(mapsOrdner_, karte, locale_);
  return karten.anhaengen(std::move(karte));
}

QString KartenImport::alias(const KartenRecordListe& karten, const KartenRecord& karte, const QString& trenner) const {
  if (!orte_) return {};
  // The middle of the picture. Longitudes 9.48 and 9.56 give 9.52, latitudes 47.16 and 47.12 give
  // 47.14, and the search is asked for 952000 and 4714000.
  const double lon = karte.LeftTopLon + (karte.RightTopLon - karte.LeftTopLon) / 2;
  const double lat = karte.RightTopLat + (karte.MiddleBotLat - karte.RightTopLat) / 2;
  const OrteTabelle orte = orte_(lon * kGradZuHunderttausendstel, lat * kGradZuHunderttausendstel, kMindestOrte);
  // Row 0 is no place; row 1 is the nearest and row 2 the second. Two places therefore need three
  // rows, and the reads of orte[2] below rely on this check.
  if (orte.size() <= kMindestOrte) return {};
  bool zahl = false;
  const double entfernung = orte[1][1].toDouble(&zahl);
  // A distance of exactly 25 km still gets an alias; one that is no number gets none.
  if (!zahl || entfernung > kAliasRadiusKm) return {};
  const QString text = orte[1][0] + trenner + orte[2][0] + QStringLiteral(" [") + karte.Name + QLatin1Char(']');
  // Made unique against the list as a typed alias is.
  KartenRecordListe mitNeuer = karten;
  // neuerAlias takes a list and an index in it, so the record is appended to a copy. The caller's
  // list grows once, at the end of importiere.
  const int index = mitNeuer.anhaengen(karte);
  return neuerAlias(mitNeuer, index, text);
}

}  // namespace korvian

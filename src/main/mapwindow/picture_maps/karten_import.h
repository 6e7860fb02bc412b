#pragma once

#include "main/mapwindow/search/orte_suche.h"
#include "main/mapwindow/view/karten_record.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace korvian {

// Imports a picture map with its calibration file into the folder Maps: the picture is copied
// there (unless it lies there already), its record appended to the list and written to
// Maps.ini with its four layer flags off. The caller rebuilds the list (MapsLesen) afterwards.
class KartenImport {
 public:
  // The places nearest to a point (1/100000 degree), as SucheOrte answers.
  using OrteSuche = std::function<OrteTabelle(double x, double y, int minAnzahl)>;
  // Copies a file; false when it failed.
  using Kopierer = std::function<bool(const QString& von, const QString& nach)>;

  // An alias is formed from the two nearest places only when the nearest lies within this.
  static constexpr double kAliasRadiusKm = 25;

  KartenImport(QString mapsOrdner, OrteSuche orte, QLocale locale = QLocale::system());

  // Only for tests: another way of copying.
  void setzeKopierer(Kopierer kopierer) { kopierer_ = std::move(kopierer); }

  // An OziExplorer .map file. Its line 2 may be a Windows path; a picture found neither under it
  // nor under the path relative to the .map file is looked up by its file name beside the .map
  // file. Answers the index of the appended record, 0 when the file or the picture is missing,
  // names no picture (jpg, gif, bmp, png, tif) or cannot be placed into Maps (nothing is
  // appended then).
  int CalMapImport(KartenRecordListe& karten, const QString& mFile) const;
  // A MapCalibrator .gmi file; its picture lies beside it. Answers as CalMapImport.
  int CalGMIImport(KartenRecordListe& karten, const QString& mFile) const;

  // The picture in Maps: a picture from elsewhere is copied to a temporary file there that is
  // renamed over a same-named picture, so a failed copy keeps the old one. Empty on failure.
  QString insKartenOrdner(const QString& bild) const;
  const QString& mapsOrdner() const { return mapsOrdner_; }

 private:
  enum class Art { OziMap, Gmi };
  int importiere(KartenRecordListe& karten, const QString& mFile, Art art) const;
  QString alias(const KartenRecordListe& karten, const KartenRecord& karte, const QString& trenner) const;

  QString mapsOrdner_;
  OrteSuche orte_;
  QLocale locale_;
  Kopierer kopierer_;
};

// The picture a .map file's line 2 names: the path (with "\" as separator) when a file is there,
// else the path below the .map file's folder, else its file name beside the .map file; the
// last candidate when none exists.
QString oziBildPfad(const QString& mapDatei, const QString& zeile);

}  // namespace korvian

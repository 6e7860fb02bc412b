#pragma once

#include "main/mapwindow/picture_maps/karten_import.h"
#include "main/mapwindow/view/karten_ansicht.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

namespace korvian {

namespace wine {
class WinePrefix;
}

// The two outside tile tools.
enum class KachelWerkzeug { MobileAtlas, MapCalibrator };

// What a tile-tool run asks of the map window and the user.
class KachelWerkzeugFenster {
 public:
  virtual ~KachelWerkzeugFenster() = default;
  // The notice form, modal, with the map window minimised: true for its first button
  // (continue), false for the second (cancel).
  virtual bool hinweis(const QString& titel, const QString& text) = 0;
  // A message box (critical icon) with the text.
  virtual void meldung(const QString& text) = 0;
  // An open-file dialog for one .map file of the output folder; empty when cancelled.
  virtual QString mapDateiWaehlen(const QString& vorschlag) = 0;
  // The clipboard takes the text.
  virtual void zwischenablage(const QString& text) = 0;
  // The view is too large: the question of the box download ("Map Download").
  virtual void zuGross() = 0;
  // The picture of that name is released, so that the tool can overwrite it.
  virtual void bildFreigeben(const QString& name) = 0;
};

// Runs a tile tool for the shown area and imports the maps it leaves into Maps (the caller
// rebuilds the list with MapsLesen and restores its current map afterwards). Each run answers
// the window caption it ends with: "Map import from MobileAtlas - OK", "Map import from
// MapCalibrator - OK", "Map import - Error" or "Map import - Cancel"; empty when it ended before
// the tool ran.
class KachelWerkzeugLauf {
 public:
  // The registry values (key Software\Korvian\Programm) of the tools' paths; "X" when unknown.
  static inline const QString kWertMobileAtlas = QStringLiteral("MobileAtlas");
  static inline const QString kWertMapCalibrator = QStringLiteral("MapCalibrator");

  // `prefix`: the Windows prefix MapCalibrator lives in.
  KachelWerkzeugLauf(QString programmOrdner, KachelWerkzeugFenster& fenster, const KartenImport& import,
                     const wine::WinePrefix& prefix);

  // The stored path of the tool; unknown ones are looked up where the tool installs itself
  // (MobileAtlas/MobileAtlas.exe in the program folder, "Map Calibrator\MapCalibrator.exe" in the
  // prefix's program files) and stored when found. Empty when none is known.
  QString werkzeugPfad(KachelWerkzeug werkzeug) const;
  // Stores a path the user chose.
  static void werkzeugMerken(KachelWerkzeug werkzeug, const QString& pfad);

  // Mobile Atlas Creator at `pfad` for the view; `hinweisText` is shown while the tool runs.
  QString mobileAtlas(const QString& pfad, const SichtBoxRec& box, QSize bildschirm, const QDateTime& jetzt,
                      const QString& hinweisText, KartenRecordListe& karten) const;
  // MapCalibrator at `pfad` for the view; `hinweisVorlage` ("#1" the picture's base name) is
  // shown while it runs; `aktuellerName` the name of the map shown now.
  QString mapCalibrator(const QString& pfad, const SichtBoxRec& box, double zoomWert, const QString& hinweisVorlage,
                        const QString& aktuellerName, KartenRecordListe& karten) const;

  // Starts a tool: a ".jar" through "java -jar", a program inside the prefix through it, any
  // other directly; no shell. False when it did not start.
  bool starte(const QString& pfad) const;

 private:
  QString mapsOrdner() const;

  QString programmOrdner_;
  KachelWerkzeugFenster& fenster_;
  const KartenImport& import_;
  const wine::WinePrefix& prefix_;
};

// MapCalibrator's placeholder picture: 2000 x 2000 pixels with the text in a red box.
QImage mcPlatzhalter(const QString& text);

}  // namespace korvian

#pragma once

#include "main/poi/export/export_dienste.h"
#include "main/poi/export/export_lauf.h"
#include "main/poi/export/export_ziel.h"

#include <QString>
#include <QStringList>

namespace korvian {

// The `Export` button of the POI window: finds the navigation programs installed in the
// Windows prefix (their registry values, the remembered locations, the default folders, and
// the file dialog `SearchPath`) and runs the exporter of each one found.
//
// Remembered locations are Windows paths of the prefix: `NavigonPOI`, `NavigonPfad`,
// `MapFactorPOI` (DiggerQT's folder), `RCWinPOI`, `RCWinPfad` under
// Software\Korvian\Programm; "X" for "not found".
class PoiExport {
 public:
  PoiExport(const PoiExportDienste& dienste, PoiExportInfo& info);

  // The window values, loaded when the window opens.
  void werteLaden();
  // `Export` Click. dateiNummer: the window's multi-file position (Navigon is skipped while an
  // import of several files is under way).
  void Export(const PoiExportFenster& fenster, int dateiNummer);
  // The file dialog of kinds 1 to 6; stores the choice (Windows form) and returns it, or empty
  // when cancelled.
  QString SearchPath(int art);

  QString NavigonPOI = QStringLiteral("X");
  QString MapFactorPOI = QStringLiteral("X");  // DiggerQT's folder, with its backslash
  QString RCWinPOI = QStringLiteral("X");
  QString RCWinOrdner = QStringLiteral("X");  // the folder of `RCWinPfad`, with its backslash

 private:
  bool vorhanden(const QString& windowsPfad) const;
  // The first of the paths that exists, each tried as written, then with its tail under the
  // prefix's program folders; empty when none does.
  QString ersterVorhandener(const QStringList& windowsPfade) const;
  bool navigon(const PoiExportFenster& fenster, int dateiNummer);
  bool mapfactor(const PoiExportFenster& fenster);
  // Kind 6: DiggerQT from the navigator's DVD into the navigator's program folder.
  void diggerVonDvd(const QString& gewaehlt);
  bool rcwin(const PoiExportFenster& fenster);
  bool garmin(const PoiExportFenster& fenster, QString& fehlt);

  PoiExportDienste d_;
  PoiExportInfo& info_;
  QString eigenerNavigonOrdner_ = QStringLiteral("X");  // when the program gives none
};

}  // namespace korvian

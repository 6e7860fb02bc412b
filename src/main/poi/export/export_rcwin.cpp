/*
 * Exports the chosen POI groups to RC-Win: it writes a semicolon-separated file and a batch into
 * the POI creator's folder, runs the batch, waits and copies the resulting PSF into MapRegions.
 * The file steps run through lauf.schritt, and a false result ends the whole run. schrittText is
 * set ahead of a step because an error message ends with it. The batch reports back through files
 * alone: Log.txt ends the wait, and PersonalPOIs.psf decides whether there is anything to copy.
 */
#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "main/poi/export/export_dateien.h"
#include "main/poi/export/export_lauf.h"
#include "main/poi/export/export_ziel.h"
#include "main/poi/store/poi_group_key.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QFileInfo>

namespace korvian {

namespace {

// The wait loop compares with >, so it allows one round more than this: 16 rounds of 4000 ms,
// about 64 seconds.
constexpr int kWarteRunden = 15;
// Fourteen columns; the data lines in ExportRCWin must keep the same number and order.
const QString kKopfzeile = QStringLiteral(
    "CountryCode;Type;Name;PostalCode;City;Street;HouseNumber;Longitude;Latitude;Telephone;NationalImportance;"
    "SourceID;ExtensionContentType;ExtensionContent");
// The file names are relative and must match the paths ExportRCWin builds for the CSV, the PSF and
// the log.
const QStringList kBatch = {
    QStringLiteral("POICreatorCustomerApp.exe -i POIExport.csv -o PersonalPOIs.psf -w 0 -ma 2007 -mi 2 -psf 037 >Log.txt"),
    QStringLiteral(
        "PSFCreatorCustomerApp.exe -i POIExport.csv -o PersonalPOIs.psf -w 0 -ma 2007 -mi 2 -idx 1 -mt 037 >Log.txt")};

// Turns 48.25 into "48,25". The comma is free for this because the columns are separated by
// semicolons.
QString rcwinKoordinate(double wert) {
  QString text = koordinatenText(wert);
  if (const qsizetype punkt = text.indexOf(u'.'); punkt >= 0) text[punkt] = u',';
  return text;
}

// Danger groups use the speed as their text. Elsewhere a semicolon in the text would open a new
// column, so " Shop; Bakery " becomes "Shop, Bakery".
QString poiText(const PoiExportZeile& zeile, bool blitzer) {
  if (blitzer) return zeile.speed.toString().trimmed();
  return zeile.text.toString().replace(u';', u',').trimmed();
}

}  // namespace

// d.prefix must be set, and rcWinOrdner must end with a backslash, because "MapRegions\\" is
// appended directly.
void ExportRCWin(const PoiExportDienste& d, PoiExportInfo& info, const PoiExportFenster& fenster,
                 const QString& creatorFile, const QString& rcWinOrdner) {
  const wine::WinePrefix& prefix = *d.prefix;
  PoiExportLauf lauf(d, info);
  const QString werkzeug = windowsOrdner(creatorFile);
  const auto imWerkzeug = [&](const char* name) { return prefix.linuxPfad(werkzeug + QLatin1String(name)); };
  const QString poiDatei = imWerkzeug("POIExport.csv");
  const QString logDatei = imWerkzeug("Log.txt");
  const QString psf = imWerkzeug("PersonalPOIs.psf");
  // 1.
  if (!lauf.schritt([&] {
        // A run that ended without a PSF leaves its CSV behind.
        if (QFileInfo(poiDatei).isFile()) dateiLoeschen(poiDatei);
      }))
    return;
  lauf.schrittText = QStringLiteral("READY");
  // 2.
  if (!lauf.storeOeffnen()) return;
  // 3. The batch file and the POI file's header.
  if (!lauf.schritt([&] {
        zeilenSchreiben(imWerkzeug("MakePOI.bat"), kBatch);
        zeilenSchreiben(poiDatei, {kKopfzeile});
      }))
    return;
  // 4.
  info.setzen(QStringLiteral("Export all selected POIs to RC-Win.") + u'\n');
  // 5. One category per group, asked once.
  for (const auto& [nummer, gruppe] : lauf.exportGruppen(fenster.gruppen)) {
    const QString name = lauf.displayName(gruppe);
    // "X" stands for a group without a stored category; only then is the user asked.
    QString kategorie = lauf.einstellung(gruppe, QStringLiteral("RC-WinID"), QStringLiteral("X"));
    if (kategorie == u'X') {
      const int gewaehlt = d.fragen->rcwinKategorie(QStringLiteral("Export-Settings for: ") + name);
      if (gewaehlt == 0) {
        info.anhaengen(QStringLiteral("Canceled"));
        return;
      }
      kategorie = QString::number(gewaehlt);
      // Stored before the next group is asked, so a later cancel keeps the answers given so far.
      INISchreiben(lauf.pfade.settings(), gruppe, QStringLiteral("RC-WinID"), kategorie);
    }
    lauf.pumpen();
    lauf.schrittText = QStringLiteral("WRITE-POI");
    const auto zeilen = lauf.zeilen(gruppe);
    if (!zeilen) return;
    // Only a stored value can be 0 here, since a 0 from the dialog has already ended the run.
    if (SystemAPI::ZahlAusText(kategorie) == 0) continue;
    const bool blitzer = isDangerKey(gruppe);
    QStringList ausgabe;
    for (const PoiExportZeile& zeile : *zeilen) {
      const QString lon = rcwinKoordinate(zeile.longitude);
      const QString lat = rcwinKoordinate(zeile.latitude);
      const QString text = poiText(zeile, blitzer);
      // The coordinates are compared as formatted text, so a point whose longitude or latitude
      // comes out as "0" is left out, as is one without text.
      if (text.isEmpty() || lon == u'0' || lat == u'0') continue;
      // The five semicolons after the text leave PostalCode, City, Street and HouseNumber empty.
      ausgabe.append(QStringLiteral("DEU;") + kategorie + u';' + text + QStringLiteral(";;;;;") + lon + u';' + lat +
                     QStringLiteral(";;0;0;T;") + text);
      lauf.gezaehlt();
    }
    if (!lauf.schritt([&] { zeilenAnhaengen(poiDatei, ausgabe); })) return;
  }
  // 7.
  info.anhaengen(QStringLiteral(" -> Start POI Export to RC-Win.."));
  lauf.pause(500);
  lauf.schrittText = QStringLiteral("Start");
  // 8. The batch runs in the tool folder, so its names refer to it.
  if (!lauf.schritt([&] {
        // An old log would end the wait below after its first round.
        if (QFileInfo(logDatei).isFile()) dateiLoeschen(logDatei);
      }))
    return;
  d.starter->batch(werkzeug + QStringLiteral("MakePOI.bat"));
  // 9.
  info.anhaengen(QStringLiteral("Wait"));
  for (int runde = 1;; ++runde) {
    info.anhaengen(QStringLiteral("."));
    lauf.pause(4000);
    if (QFileInfo::exists(logDatei) || runde > kWarteRunden) break;
  }
  // 10.
  lauf.pause(1000);
  info.anhaengen(QStringLiteral("Copy"));
  // 11.
  if (!QFileInfo::exists(psf)) {
    info.setzen(QStringLiteral("Error while Data Export with POICreator. No file-output. Check Log.txt"));
    return;
  }
  // 12.
  lauf.schrittText = QStringLiteral("Copy");
  if (!lauf.schritt([&] {
        dateiKopieren(psf, prefix.linuxPfad(rcWinOrdner + QStringLiteral("MapRegions\\PersonalPOIs.psf")));
      }))
    return;
  info.anhaengen(QStringLiteral("."));
  lauf.pause(1000);
  lauf.pumpen();
  // 13.
  if (QFileInfo::exists(psf)) {
    // Separate step texts let an error tell whether the PSF and log or the CSV could not be
    // deleted.
    lauf.schrittText = QStringLiteral("DEL PSF");
    if (!lauf.schritt([&] {
          dateiLoeschen(psf);
          if (QFileInfo(logDatei).isFile()) dateiLoeschen(logDatei);
        }))
      return;
    lauf.schrittText = QStringLiteral("DEL CSV");
    if (!lauf.schritt([&] { dateiLoeschen(poiDatei); })) return;
  }
  // 14.
  info.anhaengen(QStringLiteral("."));
  const QString anzahl = QString::number(lauf.anzahl);
  info.setzen(QStringLiteral("Export successful! Export ") + anzahl + QStringLiteral(" POI to RC-Win"));
  lauf.hinweis(QStringLiteral("Export ") + anzahl + QStringLiteral(" POI to RC-Win - OK"));
}

}  // namespace korvian

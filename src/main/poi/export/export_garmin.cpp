/*
 * Exports the chosen groups as text files for Garmin's POI Loader and then starts that program.
 * The folder POI_Export beside the program takes one CSV file per group, and POI Loader is pointed
 * at it through its registry setting. The work runs as steps of PoiExportLauf, which also supplies
 * the groups and rows and keeps the count. A step that fails for good ends the run, leaving the
 * files written so far and POI Loader unstarted.
 */
#include "common/files/ini_file.h"
#include "common/files/path_functions.h"
#include "common/text/number_text.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"
#include "main/poi/export/export_dateien.h"
#include "main/poi/export/export_lauf.h"
#include "main/poi/export/export_ziel.h"
#include "main/poi/store/poi_group_key.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/settings/settings_arrays.h"
#include "platform/wineprefix/wine_registry.h"

#include <QDir>
#include <QFileInfo>

namespace korvian {

namespace {

constexpr int kMeilen = 204;  // EinstCheck: miles
constexpr int kNamenLaenge = 30;
const QString kPoiLoaderKey = QStringLiteral("Software\\Garmin\\POILoader\\Settings");

QString sprachText(const PoiExportDienste& d, int zeile) {
  return d.templates ? d.templates->texts().text(zeile, 1) : QString();
}

// The name of a speed camera: its speed and unit; none without a speed.
QString blitzerName(const PoiExportDienste& d, const QVariant& speed) {
  const QString text = speed.toString().trimmed();
  // The empty name makes ExportGarmin leave the camera out.
  if (text.isEmpty()) return {};
  const bool meilen = d.settings && d.settings->EinstCheck.value(kMeilen);
  // A speed of 50 gives 31.05 and so "31 mph"; the unit comes from the language texts.
  if (meilen) return QString::number(CInt(SystemAPI::ZahlAusText(text) * 0.621)) + u' ' + sprachText(d, 8);
  return text + u' ' + sprachText(d, 9);
}

// A comma would start another column: it becomes ";". Long names end in "..".
QString poiName(QString name) {
  name = name.replace(u',', u';').trimmed();
  // A name of 31 characters keeps its first 28 and gets the two dots, so the result is 30 long.
  return name.size() > kNamenLaenge ? name.left(kNamenLaenge - 2) + QStringLiteral("..") : name;
}

}  // namespace

// poiLoader is the Windows path of the program. d.prefix and d.starter must be set, as both are
// used without a test.
void ExportGarmin(const PoiExportDienste& d, PoiExportInfo& info, const PoiExportFenster& fenster,
                  const QString& poiLoader) {
  const wine::WinePrefix& prefix = *d.prefix;
  PoiExportLauf lauf(d, info);
  const QString exportWindows = SystemAPI::NurPfad(poiLoader) + QStringLiteral("POI_Export");
  const QString exportOrdner = prefix.linuxPfad(exportWindows);
  // 1.
  if (!lauf.schritt([&] { ordnerAnlegen(exportOrdner); })) return;
  // schrittText names the stage in the error message, as in "File not found/53 - READY".
  lauf.schrittText = QStringLiteral("READY");
  // 2.
  if (!lauf.storeOeffnen()) return;
  // 3. POI Loader reads its folder from its own setting.
  if (!lauf.schritt([&] {
        wine::WineRegistry registry(prefix);
        if (!registry.StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiLoaderKey, QStringLiteral("Directory"), exportWindows))
          throw VbError(75, QStringLiteral("Path/File access error"), kPoiLoaderKey);
      }))
    return;
  // 4.
  info.setzen(QStringLiteral("Export all selected POIs to Garmin.") + u'\n');
  // 5. One file per group, with its picture beside it.
  for (const auto& [nummer, gruppe] : lauf.exportGruppen(fenster.gruppen)) {
    const QString anzeigeName = lauf.displayName(gruppe);
    const bool mitText = lauf.einstellung(gruppe, QStringLiteral("SayPOIText"), QStringLiteral("0")) == u'1';
    const QString bild = lauf.bild(gruppe);
    const QString csv = exportOrdner + u'/' + gruppe + QStringLiteral(".csv");
    if (!lauf.schritt([&] {
          // The old file goes before the picture is copied, so a missing picture leaves no file of
          // an earlier run for this group.
          if (QFileInfo(csv).isFile()) dateiLoeschen(csv);
          if (bild.isEmpty()) return;
          const QString ziel = prefix.linuxPfad(exportWindows + u'\\' + NurDateiname(bild));
          // A picture of that name already in the folder is kept, even when the source has changed
          // or another group's picture has the same name.
          if (!QFileInfo::exists(ziel)) dateiKopieren(bild, ziel);
        }))
      return;
    // Creates the file empty; a group without usable rows still has one, and a failure while
    // reading the rows leaves it empty.
    if (!lauf.schritt([&] { zeilenSchreiben(csv, {}); })) return;
    lauf.schrittText = QStringLiteral("WRITE-POI");
    const auto zeilen = lauf.zeilen(gruppe);
    if (!zeilen) return;
    const bool blitzer = isDangerKey(gruppe);
    QStringList ausgabe;
    for (const PoiExportZeile& zeile : *zeilen) {
      const QString lon = koordinatenText(zeile.longitude);
      const QString lat = koordinatenText(zeile.latitude);
      QString name;
      if (blitzer) {
        name = blitzerName(d, zeile.speed);
      } else {
        const QString text = zeile.text.toString();
        name = poiName(mitText && !text.trimmed().isEmpty() ? text : anzeigeName);
      }
      // Also drops points with a coordinate whose text is "0"; they are not counted either.
      if (name.isEmpty() || lon == u'0' || lat == u'0') continue;
      ausgabe.append(lon + u',' + lat + u',' + name);
      lauf.gezaehlt();
    }
    if (!lauf.schritt([&] { zeilenAnhaengen(csv, ausgabe); })) return;
  }
  // 6.
  info.anhaengen(QStringLiteral(" -> Start POILoader.."));
  lauf.pause(500);
  lauf.schrittText = QStringLiteral("Start");
  // 7. POI Loader is not waited for.
  d.starter->oeffnen(poiLoader);
  info.anhaengen(QStringLiteral("Wait."));
  // 8.
  const QString anzahl = QString::number(lauf.anzahl);
  info.setzen(QStringLiteral("Export successful! Export ") + anzahl + QStringLiteral(" POI to Garmin"));
  lauf.hinweis(QStringLiteral("Export ") + anzahl + QStringLiteral(" POI to Garmin - OK"));
}

}  // namespace korvian

/*
 * Exports the chosen POI group to MapFactor Navigator in one run: it copies the rows into a new
 * Jet database, writes configuration and picture beside it, starts the import tool and reports the
 * result. One run object carries the export folder, the open store and the row count from step to
 * step. The database comes first, because a group without rows ends the run there. Errors thrown
 * by these steps end up in the info text, and the store is closed afterwards in either case.
 */
#include "main/poi/mapfactor/export_mapfactor.h"

#include "common/files/durable_replace.h"
#include "common/files/ini_file.h"
#include "common/run/pause.h"
#include "common/vb/vb_error.h"
#include "main/poi/export/export_dateien.h"
#include "main/poi/export/export_lauf.h"
#include "main/poi/export/export_ziel.h"
#include "main/poi/mapfactor/mapfactor_datenbank.h"
#include "main/poi/store/poi_store.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace korvian {

namespace {

// Compared with the export name, in exact case, to choose the camera form of rows and
// configuration; the group's own key plays no part.
const QString kBlitzerName = QStringLiteral("DANGER");
constexpr int kNaviTcp = 9;
// Rows between two progress dots.
constexpr int kFortschrittAlle = 500;
constexpr qint64 kErfolgMs = 2000;

// A file of the folder whose name matches without regard to case; the name itself when none.
QString dateiImOrdner(const QString& ordner, const QString& name) {
  // A case-sensitive file system keeps Cat999.mef and CAT999.MEF apart, while Windows programs
  // treat them as one name. The returned path need not exist, so callers have to check it.
  for (const QString& vorhanden : QDir(ordner).entryList(QDir::Files)) {
    if (vorhanden.compare(name, Qt::CaseInsensitive) == 0) return QDir(ordner).filePath(vorhanden);
  }
  return QDir(ordner).filePath(name);
}

// Serves a single run. Services, info and window are held by reference and must outlive it.
class MapfactorLauf {
 public:
  MapfactorLauf(const PoiExportDienste& d, PoiExportInfo& info, const PoiExportFenster& fenster, QString toolFolder)
      : d_(d), info_(info), fenster_(fenster), toolFolder_(std::move(toolFolder)), name_(fenster.exportName),
        pfade_(d.programmPfad) {}

  void laufen() {
    // 1. The navigator linked over TCP holds the files the tool writes.
    if (d_.naviTyp && d_.naviTyp() == kNaviTcp && d_.fragen &&
        !d_.fragen->okAbbrechen(QStringLiteral("Hold"), QStringLiteral("Please close Navigator for import new POIs.")))
      return;
    // 2.
    info_.setzen(QStringLiteral("Please wait...while make file of ") + name_ + QStringLiteral(" for Mapfactor Navigator"));
    // A VbError keeps its own number; any other standard exception is shown with number 5.
    try {
      if (datenbankSchreiben()) abschliessen();
    } catch (const VbError& fehler) {
      fehlerZeigen(fehler.number(), fehler.description());
    } catch (const std::exception& fehler) {
      fehlerZeigen(5, QString::fromLocal8Bit(fehler.what()));
    }
    // Reached after success, an empty group and an error alike; the early return above comes
    // before the store is opened.
    storeSchliessen();
  }

 private:
  // A missing pointer and the text "X" both mean that the navigator has not been located.
  bool mapfactorBekannt() const { return d_.mapfactorOrdner && *d_.mapfactorOrdner != u"X"; }
  QString exportDatei(const QString& endung) const { return ordner_ + u'/' + name_ + endung; }

  // Steps 3 to 7: the new database with the group's rows. False when the group has none.
  bool datenbankSchreiben() {
    // 3.
    store_ = std::make_unique<PoiStoreHandle>(pfade_);
    // 4. The export folder, or the database of an earlier export in it, errors ignored.
    ordner_ = d_.prefix ? d_.prefix->linuxPfad(toolFolder_ + QStringLiteral("Import\\") + name_) : QString();
    // An absent prefix and a path that cannot be mapped both leave the folder empty and end the
    // run here.
    if (ordner_.isEmpty())
      throw VbError(76, QStringLiteral("Path not found"), toolFolder_ + QStringLiteral("Import\\") + name_);
    // A folder that could not be made is not reported here; the run then fails at creating the
    // database in it.
    try {
      // An existing database implies an existing folder, so only one of the two actions is needed.
      if (QFileInfo(exportDatei(QStringLiteral(".mdb"))).isFile()) {
        dateiLoeschen(exportDatei(QStringLiteral(".mdb")));
      } else {
        ordnerAnlegen(ordner_);
      }
    } catch (const VbError&) {
    }
    // 5. to 7.
    MapfactorDatenbank datenbank(exportDatei(QStringLiteral(".mdb")), name_, d_.clock ? *d_.clock : systemClock());
    const QString gruppe = fenster_.gewaehlt;
    dao::Database& db = store_->database();
    // Camera tables have four columns; only a table with more is asked for Ort.
    const int spalten = db.TableDefs(gruppe).Fields().Count();
    const bool blitzer = name_ == kBlitzerName;
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(gruppe), dao::dbOpenForwardOnly);
    // The new database already exists at this point, so an empty group leaves one without rows.
    if (rs.Eof()) {
      rs.Close();
      datenbank.schliessen();
      info_.setzen(QStringLiteral("Export - no datas - ") + gruppe);
      return false;
    }
    // Looks the column up by name without regard to case, for the current row. The empty QVariant
    // of a missing column turns into a blank in leerAlsBlank.
    const auto wert = [&rs](const char* name) {
      // A column the table lacks counts as holding nothing.
      for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.Fields(i).Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return rs.Fields(i).Value();
      return QVariant();
    };
    for (; !rs.Eof(); rs.MoveNext()) {
      MapfactorZeile zeile{wert("Longitude").toDouble(), wert("Latitude").toDouble(), {}, {}, {}};
      // Camera rows carry only Speed and leave both texts unset; ordinary rows leave Speed unset.
      // Unset values arrive in the database as Null.
      if (blitzer) {
        zeile.speed = wert("Speed");
      } else {
        zeile.text = leerAlsBlank(wert("Text"));
        if (spalten > 4) zeile.ort = leerAlsBlank(wert("Ort"));
      }
      datenbank.zeile(zeile);
      ++anzahl_;
      // 1000 rows give dots after rows 500 and 1000, 499 rows give none.
      if (anzahl_ % kFortschrittAlle == 0) {
        if (d_.pumpEvents) d_.pumpEvents();
        info_.anhaengen(QStringLiteral("."));
      }
    }
    rs.Close();
    datenbank.schliessen();
    return true;
  }

  // Null and empty text both become a single blank.
  static QString leerAlsBlank(const QVariant& wert) {
    const QString text = wert.isNull() ? QString() : wert.toString();
    return text.isEmpty() ? QStringLiteral(" ") : text;
  }

  // Steps 8 to 14.
  void abschliessen() {
    // 8. An XML form of an earlier export stays; the binary form is written anew.
    if (!QFileInfo::exists(ordner_ + QStringLiteral("/digger_config.xml"))) {
      const MapfactorArt art = name_ == kBlitzerName ? MapfactorArt::Blitzer : MapfactorArt::Gewoehnlich;
      // A located navigator gets the binary form, otherwise the XML form is written. As the check
      // above looks only for XML, an existing XML file keeps both forms from being written.
      if (mapfactorBekannt()) {
        ExportMapDCB(ordner_, toolFolder_, name_, art);
      } else {
        ExportMapXML(ordner_, toolFolder_, name_, art);
      }
    }
    // 9.
    ExportPNGFile(fenster_.bild, exportDatei(QStringLiteral(".png")));
    // 10.
    if (d_.fragen)
      d_.fragen->meldung(QStringLiteral("MapFactor Export"),
                         QStringLiteral("Please click 'Edit' -> ") + name_ +
                             QStringLiteral(" and then 'NEXT' for import to Navigator.\nOn last screen click to 'save "
                                            "configuration and run import'.\nClick now OK to start Import-Tool."));
    if (d_.pumpEvents) d_.pumpEvents();
    // Has to start before the scout question, since the Import.mef renamed there comes from the
    // tool's import.
    if (d_.starter) d_.starter->programm(toolFolder_ + QStringLiteral("diggerQT.exe"));
    // 11.
    info_.anhaengen(QStringLiteral("."));
    info_.setzen(QStringLiteral("Make file successful! ") + QString::number(anzahl_) + QStringLiteral(" POI for MapFactor"));
    Pause(kErfolgMs, d_.clock ? *d_.clock : systemClock());
    // 12. Without the navigator located, the group may become its scout group.
    if (!mapfactorBekannt() && d_.fragen &&
        d_.fragen->frage(QStringLiteral("Scout Warning"),
                         QStringLiteral("When finished POI-Import Tool, please choose:\nWill you set this POI-group as "
                                        "Scout-group in Navigator?"))) {
      const QString scout = QStringLiteral("Cat999.mef");
      // The old file of that very name is replaced in one step; one spelt otherwise goes first.
      const QString alt = dateiImOrdner(ordner_, scout);
      // Without this, CAT999.MEF would remain beside the new Cat999.mef.
      if (QFileInfo(alt).isFile() && QFileInfo(alt).fileName() != scout) dateiLoeschen(alt);
      const QString import = dateiImOrdner(ordner_, QStringLiteral("Import.mef"));
      // A failure, such as an Import.mef that does not exist yet, jumps to the error text, so the
      // closing notice and the NavSync entry are skipped.
      if (!replaceFileDurably(import, ordner_ + QLatin1Char('/') + scout))
        throw VbError(53, QStringLiteral("File not found"), import);
      info_.anhaengen(QStringLiteral("\nSet as Scout-Warning group in Navigator."));
    }
    // 13.
    if (d_.hinweis) d_.hinweis(QStringLiteral("File with ") + QString::number(anzahl_) + QStringLiteral(" POI to MapFactor - OK"), 0, true, 120);
    // 14.
    INISchreiben(pfade_.settings(), fenster_.gewaehlt, QStringLiteral("NavSync"), QStringLiteral("1"));
  }

  // Replaces the info text; the number follows the description after a slash, as in "/3043".
  void fehlerZeigen(int nummer, const QString& beschreibung) {
    info_.setzen(QStringLiteral("Error while make file. Error: ") + beschreibung + u'/' + QString::number(nummer));
  }

  // 15.
  void storeSchliessen() {
    // Still null when opening the store itself failed.
    if (!store_) return;
    try {
      // An error while closing is dropped, so the result already in the info text stands.
      store_->close();
    } catch (const VbError&) {
    }
  }

  const PoiExportDienste& d_;
  PoiExportInfo& info_;
  const PoiExportFenster& fenster_;
  const QString toolFolder_;
  const QString name_;
  const PoiPfade pfade_;
  // A Linux path, empty until step 4 has mapped the Windows folder.
  QString ordner_;
  std::unique_ptr<PoiStoreHandle> store_;
  int anzahl_ = 0;
};

}  // namespace

void ExportMapDCB(const QString& exportOrdner, const QString& toolFolder, const QString& exportName, MapfactorArt art) {
  dateiSchreiben(exportOrdner + QStringLiteral("/digger_config.dcb"), mapfactorDcb(toolFolder, exportName, art));
}

void ExportMapXML(const QString& exportOrdner, const QString& toolFolder, const QString& exportName, MapfactorArt art) {
  dateiSchreiben(exportOrdner + QStringLiteral("/digger_config.xml"), mapfactorXml(toolFolder, exportName, art));
}

// QImage reports a failed save only by returning false, which becomes an error here so that the
// run stops.
void ExportPNGFile(const QImage& bild, const QString& datei) {
  if (!bild.save(datei, "PNG")) throw VbError(75, QStringLiteral("Path/File access error"), datei);
}

void ExportMapFactor(const PoiExportDienste& dienste, PoiExportInfo& info, const PoiExportFenster& fenster,
                     const QString& toolFolder) {
  MapfactorLauf(dienste, info, fenster, toolFolder).laufen();
}

}  // namespace korvian

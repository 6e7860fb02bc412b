/*
 * Finds the navigation programs installed in the Windows prefix and hands each one found to its
 * exporter. Export runs four searches in turn; each first looks for a sign of installation, mostly
 * a registry value, and then settles the path of the tool it needs. Where a path is unknown or its
 * file is gone, three of them can fall back on the file dialog of SearchPath. That method answers
 * through shared state: it sets the location members and the registry, and the searches read the
 * members again instead of using its return value. The text X means not found, which is a
 * different state from an empty string.
 */
#include "main/poi/window/export_suche.h"

#include "common/files/file_functions.h"
#include "common/files/path_functions.h"
#include "main/poi/mapfactor/export_mapfactor.h"
#include "main/poi/export/export_ziel.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_folders.h"
#include "platform/wineprefix/wine_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace korvian {

namespace {

const QString kX = QStringLiteral("X");
const QString kNavigator = QStringLiteral("C:\\PROGRAMME\\NAVIGON\\NavigatoR 2.0\\NavigatoR.exe");
const QStringList kRCWin = {QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win\\RC-Win.exe"),
                            QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 4\\RC-Win 4.exe")};
const QStringList kRCWinCreator = {
    QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win\\Tools\\POICreator\\POICustomerApp.exe"),
    QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 4\\Tools\\POICreator\\POICustomerApp.exe")};

// One file dialog: a notice shown beforehand, the Windows folder to start in (nullptr starts at
// drive C) and the file filter.
struct Dialogart {
  const char* meldung;  // nullptr: none
  const char* startOrdner;
  const char* filter;
};
// The row order is part of the logic: SearchPath(art) takes row art - 1 and its switch stores the
// choice by the same number, so a new row must go at the end and needs its own case, or it falls
// into the DVD copy.
const Dialogart kArten[] = {
    {"You must have install POIImportConsole from Navigon-DVD.", "C:\\Programme\\Navigon\\POI Import Console 2.1",
     "NavigatoR POI (POIImportConsole.exe)|POIImportConsole.exe"},
    {nullptr, "C:\\Programme\\Navigon", "Navigon NavigatoR (Navigator.exe)|Navigator.exe"},
    {nullptr, "C:\\Programme\\Kraemer Automotive\\RC-Win\\Tools\\POICreator",
     "RCWin POICreator (POICreatorCustomerApp.exe)|POICreatorCustomerApp.exe"},
    {nullptr, "C:\\Programme\\Kraemer Automotive\\RC-Win", "RC-Win Software (RC-Win.exe)|RC-Win.exe"},
    {nullptr, "C:\\Programme\\Navigator10_FREE\\PC_Navigator", "DiggerQT Import-Mapfactor (diggerQT.exe)|diggerQT.exe"},
    {"For the first time, you must insert the Navigator-DVD.", nullptr,
     "Navigator POI-Tool on CD (diggerQT.exe)|diggerQT.exe"},
};
// The navigator's registry keys (HKEY_LOCAL_MACHINE) with its map folder `Atlas`.
const QString kNavigator7 = QStringLiteral("Software\\MapFactor\\set\\pcnavigator_7");
const QString kNavigator6 = QStringLiteral("Software\\MapFactor\\set\\pcnavigator_6");
// DiggerQT's files on the navigator's DVD.
const char* const kDiggerDateien[] = {"diggerQT.exe", "getmef.exe",  "QTCore4.dll",   "QTGui4.dll",
                                      "QTNetwork4.dll", "QTSql4.dll", "datadigger.dll"};

// A value that was never stored reads as X, so callers need no separate test for a missing entry.
QString lesen(const QString& name) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, name, kX);
}
void schreiben(const QString& name, const QString& wert) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, name, wert);
}

}  // namespace

// Keeps the closing backslash, so a file name can be appended directly. Without a backslash
// lastIndexOf gives -1 and the result is empty; a path that already ends in one comes back
// unchanged.
QString windowsOrdner(const QString& windowsPfad) { return windowsPfad.left(windowsPfad.lastIndexOf(u'\\') + 1); }

PoiExport::PoiExport(const PoiExportDienste& dienste, PoiExportInfo& info) : d_(dienste), info_(info) {
  // From here on navigonOrdner is never null, which navigon() relies on when it dereferences it.
  // The fallback belongs to this object, so the found folder lasts as long as the object does.
  if (!d_.navigonOrdner) d_.navigonOrdner = &eigenerNavigonOrdner_;
}

void PoiExport::werteLaden() {
  NavigonPOI = lesen(QStringLiteral("NavigonPOI"));
  MapFactorPOI = lesen(QStringLiteral("MapFactorPOI"));
  RCWinPOI = lesen(QStringLiteral("RCWinPOI"));
  const QString rcwin = lesen(QStringLiteral("RCWinPfad"));
  // RCWinPfad holds the full program path, but the member holds its folder. X has to be kept apart
  // here, because windowsOrdner would turn it into an empty string and the later tests against X
  // would miss it.
  RCWinOrdner = rcwin == kX ? kX : windowsOrdner(rcwin);
}

bool PoiExport::vorhanden(const QString& windowsPfad) const {
  if (!d_.prefix || windowsPfad.isEmpty() || windowsPfad == kX) return false;
  const QString linux = d_.prefix->linuxPfad(windowsPfad);
  return !linux.isEmpty() && DateiExistiert(linux);
}

// The order of the list decides: all candidates of the first path are tried before the second
// path. The prefix is dereferenced without a test, so callers must have checked it, as SearchPath
// and Export do.
QString PoiExport::ersterVorhandener(const QStringList& windowsPfade) const {
  const wine::WineOrdner ordner = wine::wineOrdnerLesen(wine::WineRegistry(*d_.prefix));
  for (const QString& pfad : windowsPfade) {
    for (const QString& kandidat : wine::standardpfadKandidaten(ordner, pfad)) {
      if (vorhanden(kandidat)) return kandidat;
    }
  }
  return {};
}

QString PoiExport::SearchPath(int art) {
  if (art < 1 || art > static_cast<int>(std::size(kArten)) || !d_.prefix || !d_.fragen) return {};
  const Dialogart& dialog = kArten[art - 1];
  if (dialog.meldung) d_.fragen->meldung(QStringLiteral("Hold"), QString::fromUtf8(dialog.meldung));
  // A start folder that does not exist in this prefix leaves start empty, and the dialog then
  // opens at drive C.
  const QString start = dialog.startOrdner ? ersterVorhandener({QString::fromUtf8(dialog.startOrdner)}) : QString();
  const QString startLinux = d_.prefix->linuxPfad(start.isEmpty() ? QStringLiteral("C:\\") : start);
  const QString gewaehlt = d_.fragen->dateiWaehlen(startLinux, QString::fromUtf8(dialog.filter));
  if (gewaehlt.isEmpty()) return {};
  const QString windows = d_.prefix->windowsPfad(QFileInfo(gewaehlt).absoluteFilePath());
  // A cancelled dialog, or a file with no Windows form in the prefix, leaves before the switch, so
  // members and registry keep their earlier values.
  if (windows.isEmpty()) return {};
  // What is stored differs by kind. 1 and 3 keep the full file path in both places; 2 and 4 store
  // the full path but keep the folder in memory; 5 stores and keeps the folder, since DiggerQT is
  // addressed by its folder.
  switch (art) {
    case 1:
      schreiben(QStringLiteral("NavigonPOI"), windows);
      NavigonPOI = windows;
      break;
    case 2:
      if (d_.navigonOrdner) *d_.navigonOrdner = windowsOrdner(windows);
      schreiben(QStringLiteral("NavigonPfad"), windows);
      break;
    case 3:
      schreiben(QStringLiteral("RCWinPOI"), windows);
      RCWinPOI = windows;
      break;
    case 4:
      RCWinOrdner = windowsOrdner(windows);
      schreiben(QStringLiteral("RCWinPfad"), windows);
      break;
    case 5:
      MapFactorPOI = windowsOrdner(windows);
      schreiben(QStringLiteral("MapFactorPOI"), MapFactorPOI);
      QDir().mkpath(d_.prefix->linuxPfad(MapFactorPOI + QStringLiteral("Import")));
      break;
    default:
      // Kind 6 passes the host path, because the files are copied with Qt from the folder of the
      // chosen one. MapFactorPOI then names the target folder, while the return value is still the
      // file picked on the DVD.
      diggerVonDvd(gewaehlt);
      break;
  }
  return windows;
}

void PoiExport::diggerVonDvd(const QString& gewaehlt) {
  const wine::WineRegistry registry(*d_.prefix);
  const auto atlasOrdner = [&registry](const QString& schluessel) {
    return SystemAPI::NurPfad(registry.StringLesen(Registry::HKEY_LOCAL_MACHINE, schluessel, QStringLiteral("Atlas"),
                                                   QStringLiteral("1")));
  };
  QString atlas = atlasOrdner(kNavigator7);
  // The default 1 marks a missing value; the older navigator's key is then asked.
  if (atlas == u"1") atlas = atlasOrdner(kNavigator6);
  // The map folder's parent; empty when neither key holds the value.
  const QString programmOrdner = SystemAPI::NurPfad(atlas.chopped(std::min<qsizetype>(1, atlas.size())));
  if (!vorhanden(programmOrdner + QStringLiteral("diggerQT.exe"))) {
    const QString ziel = d_.prefix->linuxPfad(programmOrdner);
    if (!ziel.isEmpty()) {
      QDir().mkpath(ziel + QStringLiteral("/Import"));
      const QDir quelle = QFileInfo(gewaehlt).dir();
      for (const char* datei : kDiggerDateien) {
        const QString name = QString::fromLatin1(datei);
        // QFile::copy refuses to overwrite, so an older file of the same name has to go first.
        QFile::remove(ziel + u'/' + name);
        QFile::copy(quelle.filePath(name), ziel + u'/' + name);
      }
    }
  }
  // Reached as well when DiggerQT was already in place and nothing was copied, so the folder is
  // remembered either way.
  schreiben(QStringLiteral("MapFactorPOI"), programmOrdner);
  MapFactorPOI = programmOrdner;
}

// Counts as installed when the program knows a map folder or the registry holds one. The first
// case leads to the download question and dialog 5, the second to copying from the DVD through
// dialog 6.
bool PoiExport::mapfactor(const PoiExportFenster& fenster) {
  const wine::WineRegistry registry(*d_.prefix);
  const QString mapfactorOrdner = d_.mapfactorOrdner ? *d_.mapfactorOrdner : kX;
  if (mapfactorOrdner == kX &&
      registry.StringLesen(Registry::HKEY_LOCAL_MACHINE, kNavigator7, QStringLiteral("Atlas"), kX) == kX)
    return false;
  if (MapFactorPOI == kX || !vorhanden(MapFactorPOI + QStringLiteral("diggerQT.exe"))) {
    if (mapfactorOrdner != kX) {
      if (d_.fragen && d_.fragen->frage(QStringLiteral("Hold"),
                                        QStringLiteral("For export to Navigator, you must Download DiggerQT from "
                                                       "Mapfactor. Would you download?\nPlease unpacking to: ") +
                                            mapfactorOrdner)) {
        const QString seite =
            Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, kDiggerDownloadWert).trimmed();
        if (!seite.isEmpty() && d_.webOeffnen) d_.webOeffnen(seite);
      }
      // The dialog follows whatever the answer was, so a user who already has DiggerQT can decline
      // the download and still point to it.
      SearchPath(5);
    } else {
      SearchPath(6);
    }
  }
  if (MapFactorPOI == kX) return false;
  ExportMapFactor(d_, info_, fenster, MapFactorPOI);
  return true;
}

bool PoiExport::navigon(const PoiExportFenster& fenster, int dateiNummer) {
  const wine::WineRegistry registry(*d_.prefix);
  if (registry.StringLesen(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Navigon"), QStringLiteral("InstallDir"), kX) == kX)
    return false;
  // A reference to the same string that SearchPath(2) writes through the pointer, so the test for
  // X further down sees a folder chosen in the dialog.
  QString& ordner = *d_.navigonOrdner;
  if (ordner == kX) {
    if (const QString navigator = ersterVorhandener({kNavigator}); !navigator.isEmpty()) {
      // The folder above the navigator's own folder.
      ordner = windowsOrdner(windowsOrdner(navigator).chopped(1));
    } else {
      SearchPath(2);
    }
  }
  if (NavigonPOI == kX || !vorhanden(NavigonPOI)) SearchPath(1);
  // The file number is tested last, so folder and console are looked up during an import of
  // several files too, but the exporter does not run.
  if (ordner == kX || NavigonPOI == kX || dateiNummer != 0) return false;
  ExportNavigon(d_, info_, fenster, NavigonPOI);
  return true;
}

bool PoiExport::rcwin(const PoiExportFenster& fenster) {
  const wine::WineRegistry registry(*d_.prefix);
  QString lizenz = registry.StringLesen(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\3Soft\\pathfinder\\commonsettings"),
                                        QStringLiteral("build"), kX);
  // Either key proves an installation. The value found also serves as a possible program folder
  // below, whatever it contains; if it is no folder, that candidate simply does not exist.
  if (lizenz == kX) {
    lizenz = registry.StringLesen(Registry::HKEY_CURRENT_USER,
                                  QStringLiteral("Software\\Kraemer Automotive\\Kraemer RC-Win 4 Lizenz\\Lizenz"),
                                  QStringLiteral("TARGETDIR"), kX);
  }
  if (lizenz == kX) return false;
  if (!lizenz.endsWith(u'\\')) lizenz += u'\\';
  if (RCWinOrdner == kX || !vorhanden(RCWinOrdner + QStringLiteral("RC-Win.exe"))) {
    if (const QString programm = ersterVorhandener(kRCWin + QStringList{lizenz + QStringLiteral("RC-Win 4.exe")});
        !programm.isEmpty()) {
      // A location found by search is kept in the member alone; the registry is written when the
      // user picks a file in SearchPath.
      RCWinOrdner = windowsOrdner(programm);
    } else {
      SearchPath(4);
    }
  }
  if (RCWinPOI == kX || !vorhanden(RCWinPOI)) {
    // The last candidate is built from RCWinOrdner, so the program folder has to be settled before
    // the creator is searched.
    const QStringList kandidaten =
        kRCWinCreator + QStringList{RCWinOrdner + QStringLiteral("Tools\\POICreator\\PSFCreatorCustomerApp.exe")};
    if (const QString creator = ersterVorhandener(kandidaten); !creator.isEmpty()) {
      RCWinPOI = creator;
    } else {
      SearchPath(3);
    }
  }
  if (RCWinPOI == kX) return false;
  ExportRCWin(d_, info_, fenster, RCWinPOI, RCWinOrdner);
  return true;
}

// Needs the Que path to exist before it looks for the POI Loader. Without the loader it returns
// false even if the download page was opened; fehlt is filled just when no page is stored to
// offer.
bool PoiExport::garmin(const PoiExportFenster& fenster, QString& fehlt) {
  const wine::WineRegistry registry(*d_.prefix);
  const QString que = registry.StringLesen(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Garmin\\Que"),
                                           QStringLiteral("QuePath"), kX);
  if (que == kX || !vorhanden(que)) return false;
  const QString loader = registry.StringLesen(
      Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Garmin\\Applications\\POI Loader"), QStringLiteral("InstallDir"), kX);
  if (vorhanden(loader)) {
    ExportGarmin(d_, info_, fenster, loader);
    return true;
  }
  const QString seite =
      Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, kPoiLoaderDownloadWert).trimmed();
  if (seite.isEmpty()) {
    fehlt = QStringLiteral("Garmin POI Loader");
  } else if (d_.fragen &&
             d_.fragen->frage(QStringLiteral("Hold"),
                              QStringLiteral("For export to Garmin, you must Download POILoader from Garmin. Would you go to Download?")) &&
             d_.webOeffnen) {
    d_.webOeffnen(seite);
  }
  return false;
}

void PoiExport::Export(const PoiExportFenster& fenster, int dateiNummer) {
  bool gefunden = false;
  QString fehlt;
  if (d_.prefix && d_.prefix->vorhanden()) {
    // The |= on bool does not short-circuit, so each search runs even after an earlier one
    // succeeded, and one click can export to several programs.
    gefunden |= navigon(fenster, dateiNummer);
    gefunden |= mapfactor(fenster);
    gefunden |= rcwin(fenster);
    gefunden |= garmin(fenster, fehlt);
  }
  if (!gefunden) {
    // The missing program is named on a second line, and just when none of the four exported; a
    // success elsewhere hides it.
    info_.setzen(QStringLiteral("No Navigation-software found.") +
                 (fehlt.isEmpty() ? QString() : u'\n' + fehlt + QStringLiteral(" is missing.")));
  }
}

}  // namespace korvian

#pragma once

#include <QString>

#include <functional>

namespace korvian {

class Clock;
class TemplateEnvironment;
struct NaviStatusRec;
struct SettingsArrays;
namespace wine {
class WinePrefix;
}

// Starts the outside programs of the Windows prefix, named by their Windows paths.
class PoiExportStarter {
 public:
  virtual ~PoiExportStarter() = default;
  virtual bool programm(const QString& windowsPfad) = 0;
  // A batch file through the prefix's command interpreter.
  virtual bool batch(const QString& windowsPfad) = 0;
  // A program, folder or document through the prefix's `start`.
  virtual bool oeffnen(const QString& windowsPfad) = 0;
};

// The boxes and dialogs of the export; tests answer them.
class PoiExportFragen {
 public:
  virtual ~PoiExportFragen() = default;
  // An information box with OK.
  virtual void meldung(const QString& titel, const QString& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool frage(const QString& titel, const QString& text) = 0;
  // A box with OK and Cancel; true for OK.
  virtual bool okAbbrechen(const QString& titel, const QString& text) = 0;
  // The file dialog over a Linux folder with one "caption|name" filter; the chosen Linux path
  // or empty when cancelled.
  virtual QString dateiWaehlen(const QString& startOrdner, const QString& filter) = 0;
  // The RC-Win category of a group (`Zu_RCWin`, its label set to `gruppenText`); 0 on cancel.
  virtual int rcwinKategorie(const QString& gruppenText) = 0;
};

// What the export takes from the running program.
struct PoiExportDienste {
  QString programmPfad;
  QString programmName = QStringLiteral("Korvian");  // `ProgrammName`
  const TemplateEnvironment* templates = nullptr;
  const SettingsArrays* settings = nullptr;
  const Clock* clock = nullptr;
  std::function<void()> pumpEvents;
  // `GPSWindow.Hinweis` (text, category, sound, seconds).
  std::function<void(const QString&, int, bool, int)> hinweis;
  const wine::WinePrefix* prefix = nullptr;  // none: no target is found
  PoiExportStarter* starter = nullptr;
  PoiExportFragen* fragen = nullptr;
  // The global Navigon folder (the folder of `NavigonPfad`), "X" when unknown.
  QString* navigonOrdner = nullptr;
  // The global MapFactor folder (the folder of `MapFactorPfad`, from the system check), "X"
  // when unknown; none counts as unknown.
  const QString* mapfactorOrdner = nullptr;
  // `NaviTyp`: how the navigation program is linked (9: MapFactor over its TCP interface).
  std::function<int()> naviTyp;
  // The link to a navigation program: `NaviStatus` and `MsgHookProc.NaviSenden`.
  NaviStatusRec* naviStatus = nullptr;
  std::function<bool(int)> naviSenden;
  // `SystemAPI.NaviVordergrund` with the POI window as the remembered window.
  std::function<void()> poiFensterVor;
  // Opens an http(s) address in the browser.
  std::function<void(const QString&)> webOeffnen;
};

// Korvian's own values under HKEY_CURRENT_USER.
inline const QString kPoiExportProgrammKey = QStringLiteral("Software\\Korvian\\Programm");
// Settings of `kPoiExportProgrammKey`: Garmin's download page of POI Loader (empty: not asked)
// and MapFactor's download of the DiggerQT package (empty: nothing is opened).
inline const QString kPoiLoaderDownloadWert = QStringLiteral("POILoaderDownload");
inline const QString kDiggerDownloadWert = QStringLiteral("DiggerQTDownload");

}  // namespace korvian

#pragma once

#include "platform/display/window_system.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace korvian {

class StoredControlObject;
struct Meldung;

// The neighbours of the traffic window, one interface each; tests plug in fakes.

// The main window's per-control values: the window's labels, boxes and tree are saved and
// restored with the main window's layout.
class TmcSteuerwerte {
 public:
  virtual ~TmcSteuerwerte() = default;
  virtual void registerStoredObject(StoredControlObject& object) = 0;
};

// Menus and keys of the main window.
class TmcHauptmenue {
 public:
  virtual ~TmcHauptmenue() = default;
  virtual void StarteMenu() = 0;
  // The tick of POI menu item 3 (the traffic window is open).
  virtual void setMPOIHaken(bool on) = 0;
  virtual void MKarte_Click(int index) = 0;
  virtual void Form_KeyDown(int keyCode, int shift) = 0;
  virtual QString ProgrammName() const = 0;
  virtual bool EmbeddedModus() const = 0;
  // Ends the embedded view: the main window's caption becomes the program name, normal state.
  virtual void eingebettetBeenden() = 0;
};

// The map window.
class TmcKarte {
 public:
  virtual ~TmcKarte() = default;
  // False when the map window could not take the position.
  virtual bool ShowFromExtern(double x, double y, const QString& zText, bool setKoord) = 0;
  virtual bool StartNavi(double lat, double lon, const QString& zielTxt, bool autoStart) = 0;
};

// One row of the POI group table: 1 display name, 2 "Active", 3 group name, 4 picture file,
// 5 sort index, 6 category number.
using TmcGruppenZeile = std::array<QString, 7>;
enum TmcGruppenSpalte : int { kGruppeName = 1, kGruppeAktiv = 2, kGruppeSchluessel = 3,
                              kGruppeBild = 4, kGruppeKategorie = 6 };

// The POI store's group table and query state.
class TmcPoiGruppen {
 public:
  virtual ~TmcPoiGruppen() = default;
  virtual std::vector<TmcGruppenZeile>& POIGruppen() = 0;
  // The one group the list shows at any distance (-1 none).
  virtual int& POIEinzelGruppe() = 0;
  // Forgets the box of the last query, so that the next tick queries again.
  virtual void POIBereichLoeschen() = 0;
};

// The POI warning window and the POI-guide detail sheet.
class TmcPoiWarnung {
 public:
  virtual ~TmcPoiWarnung() = default;
  virtual bool MiniPOIAktiv() const = 0;
  virtual void Anzeigen(int index) = 0;
  virtual void ShowInfo(const Meldung& poi) = 0;
};

// Links to outside navigation programs and the fields of `NaviStatus` the actions write.
class TmcNaviLink {
 public:
  virtual ~TmcNaviLink() = default;
  // The link state (0 not linked).
  virtual int Verbindung() const = 0;
  virtual void setFuehrung(int state) = 0;
  virtual void setZielText(const QString& text) = 0;
  // A destination set by the map window: new-data flag -1, address texts, remaining time and
  // remaining km cleared.
  virtual void zielFuerKarteGesetzt() = 0;
  virtual int NaviTyp() const = 0;
  virtual void NaviSenden(int command, double lat, double lon) = 0;
  // The TCP remote control; waits for the answer.
  virtual QString Send(int info, const QString& text) = 0;
};

// Window services.
class TmcFensterdienste {
 public:
  virtual ~TmcFensterdienste() = default;
  virtual WindowHandle FensterSuchen(const QString& pattern, int mode) const = 0;
  virtual WindowHandle Vordergrund() const = 0;
  virtual void setVordergrundFenster(WindowHandle window) = 0;
  virtual void NaviVordergrund(int steps) = 0;
};

// `RueckkehrFenster` of the players component: the window to bring back after a while.
class TmcRueckkehr {
 public:
  virtual ~TmcRueckkehr() = default;
  virtual void setRueckkehrFenster(qint64 tickMs, WindowHandle window) = 0;
};

// The notice queue.
class TmcHinweise {
 public:
  virtual ~TmcHinweise() = default;
  virtual void HinweisListeLeeren() = 0;
};

// The Windows compatibility prefix: paths and starting its programs.
class TmcPrefix {
 public:
  virtual ~TmcPrefix() = default;
  // The local path of a Windows path ("C:\..."); empty when it cannot be mapped.
  virtual QString lokalerPfad(const QString& windowsPfad) const = 0;
  // Starts a program of the prefix (its local path) with arguments, never through a shell;
  // false when it failed.
  virtual bool starten(const QString& programm, const QStringList& argumente) = 0;
};

// Font and colour choice of the format menu; nullopt when cancelled.
class TmcFormatDialoge {
 public:
  virtual ~TmcFormatDialoge() = default;
  virtual std::optional<QFont> schrift(const QFont& start) = 0;
  virtual std::optional<qint32> farbe(qint32 start) = 0;
};

struct TmcNachbarn {
  TmcSteuerwerte* steuerwerte = nullptr;
  TmcHauptmenue* menue = nullptr;
  TmcKarte* karte = nullptr;
  TmcPoiGruppen* gruppen = nullptr;
  TmcPoiWarnung* warnung = nullptr;
  TmcNaviLink* navi = nullptr;
  TmcFensterdienste* fenster = nullptr;
  TmcRueckkehr* rueckkehr = nullptr;
  TmcHinweise* hinweise = nullptr;
  TmcPrefix* prefix = nullptr;
  TmcFormatDialoge* dialoge = nullptr;
};

}  // namespace korvian

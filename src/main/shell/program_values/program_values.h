#pragma once

#include "common/run/clock.h"
#include "main/shell/gps_values/gps_connection_state.h"
#include "main/shell/gps_values/gps_ports.h"
#include "platform/display/display_gamma.h"
#include "platform/serial/port_table.h"
#include "platform/location/position_link.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/program_values/layout_ratios.h"
#include "main/shell/program_values/navigation_state.h"
#include "main/shell/settings/settings_arrays.h"

#include <QString>
#include <QVariant>

#include <array>
#include <memory>

namespace korvian {

class ClockShift;
struct GpsAuswertungsWerte;
class DisplayGamma;
class ScreenSaver;
class TrackPoint;

// The one holder of the main program's values that several parts read or write. It is filled
// by the start-up; each value means what the part that owns it says and is defined only here.
struct ProgramValues {
  // Start-up and shutdown.
  QString ProgrammName = QStringLiteral("Korvian");
  QString ProgrammPfad;  // program folder, no trailing separator; set by setProgrammPfad
  bool DebugModus = false;
  bool EmbeddedModus = false;
  QVariant DialogParameter{0};  // passes a value into a modal window and back; 0 = none
  TrackPoint* TrackObjekt = nullptr;  // the long-lived track store object, owned by the start-up
  quint8 TrackStatus = 0;             // 0 not created, 1 ready, 2 error
  bool SpracheAktiv = false;
  int SystemMode = 0;  // performance class 0 (fastest) .. 8
  bool WindowsEnde = false;
  GammaRamp GammaTabelle = identityGammaRamp();
  int CaptionHoehe = 0;  // twips
  int RahmenBreite = 0;  // twips: window frame width
  int KopfHoehe = 0;     // twips: title and menu bar
  bool ShiftFrei = true;  // false while the Shift key alone is held down
  const Clock* clock = &systemClock();
  // Set by the start-up before anything is loaded; cleared by a reset save.
  bool EinstBehalten = true;

  // Platform services the start-up hands in (nullptr until then).
  ScreenSaver* screenSaver = nullptr;
  DisplayGamma* displayGamma = nullptr;
  ClockShift* clockShift = nullptr;
  // 1 while the program keeps the screen saver off.
  int BildschirmschonerAus = 0;

  // Settings and texts.
  SettingsArrays settings;
  LanguageTexts texts;
  // Graphics mode of this run; a changed setting takes effect at the next start.
  int GrafikModus = 0;

  // Layout: the ratios of every control and the client size (twips) of the last layout.
  LayoutRatioTable LayoutRatios;
  double LayoutBaseWidth = 0;
  double LayoutBaseHeight = 0;

  // Times of day (day fractions) from which it is night (column 1) and day (column 2), rows 1
  // to 12 by month; row 0 belongs to the navigation-program watch.
  std::array<std::array<double, 3>, 13> Schaltzeiten{};
  // Audio programs 1..5: (1, n) title pattern, (2, n) pause keys, (3, n) play keys, (4, n) the
  // window found for it.
  std::array<std::array<QString, 6>, 5> AudioProgramme;
  SystemAPI::PositionsLink positionsLink;
  // Outside navigation programs: folders ("X" when unknown), the program to host and its number.
  QString NavigonPfad = QStringLiteral("X");
  QString MapFactorPfad = QStringLiteral("X");
  QString NavigationEXE;
  int NavigationID = 0;

  // GPS loop.
  GpsPorts ports;
  // The port table and the port access; made by setProgrammPfad (the virtual ports lie in the
  // program folder).
  std::unique_ptr<ComPortTabelle> portTable;
  std::unique_ptr<W32Comms> comms;
  // The values the connection, the port search and the loop share; the names below are the
  // same values for the other parts.
  GpsVerbindungsStand gps;
  bool& GPSAktiv = gps.GPSAktiv;
  // Set while the settings menu searches the ports again; Esc then only ends the search.
  bool PortDialogAktiv = false;
  int& GPSPortNr = gps.GPSPortNr;
  QString& LogAbspielDatei = gps.LogAbspielDatei;
  bool& TMCAktiv = gps.TMCAktiv;
  int& AnzeigeAuftrag = gps.AnzeigeAuftrag;  // 1: redraw the displays at the next evaluation
  double& FahrzeitStart = gps.FahrzeitStart;  // date serial
  // The sentence evaluation of the GPS loop (time zone, GeoID); set by the start-up.
  GpsAuswertungsWerte* auswertung = nullptr;

  // Brightness: the divisor of this run and the applied state.
  double GammaFaktor = 0;
  double GammaStand = 0;  // applied brightness divisor (1..2), -1 day forced, -2 night forced
  bool DesignGewechselt = false;
  // An alternative (second) design or the night design replaces the user's design for a while.
  bool AltDesignActive = false;
  bool NightDesignActive = false;

  // Navigation: which outside program is linked (0 none .. 9), the guidance state and the
  // destination.
  int NaviTyp = 0;
  NaviStatusRec NaviStatus;
  ZielPunktRec ZielPunkt;
  // The map window shows its full map view; survives the window, cleared by the program's end.
  bool Vollansicht = false;

  void setProgrammPfad(const QString& folder);
};

}  // namespace korvian

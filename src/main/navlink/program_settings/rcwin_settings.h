#pragma once

#include <QString>

namespace korvian {

// The installed generation of the car navigation program RC-Win and where it keeps its ports.
struct RCWinInstallation {
  int generation = 2;  // 4, 3 or 2
  QString ordner;      // Linux path of the program's folder
  // Generation 4: Configurator.xml; 3 and 2: the registry-export file it imports.
  QString settingsDatei() const;
  // Restored when the settings file is missing; empty when the generation keeps none.
  QString sicherung() const;
  // Generation 4 also imports this registry-export file.
  QString hmiDatei() const;
  // The generation 2 file that also holds the volume.
  QString pathfinderDatei() const;
  QString versionText() const;
};

// The generation: 4 by the program file's name "RC-Win 4.exe", else 3 unless the prefix's user
// value "331" under `Software\Elektrobit\streetdirector\Datapool` is "1" (missing counts so),
// else 2.
int rcWinGeneration(const QString& programmDatei, const QString& wert331);

// Port and speed of generation 2 as one code: speed code (4800 -> 1, 9600 -> 2, 38400 -> 3,
// others 1) + 3 x (port - 1); the value "00000005-id" is "dword:" and S + 7449 in eight hex
// digits.
int rcWinCode(int port, const QString& tempo);
QString rcWinCodeId(int code);
int rcWinCodePort(int code);
QString rcWinCodeTempo(int code);

struct RCWinPorts {
  int gpsPort = 0;
  QString gpsTempo;
  int tmcPort = 0;
  QString tmcTempo;
};

RCWinPorts rcWinPortsLesen(const RCWinInstallation& rcwin);

// Writes the GPS port and speed and the TMC port (speed 38400; 0 empties the TMC entries).
void rcWinPortsSchreiben(const RCWinInstallation& rcwin, int gpsPort, const QString& gpsTempo, int tmcPort);

// The volume of generation 2's "Audio1_0" in percent (missing: 100).
int rcWinLautstaerke(const RCWinInstallation& rcwin);
void rcWinLautstaerkeSetzen(const RCWinInstallation& rcwin, const QString& dword);

}  // namespace korvian

#pragma once

#include <QString>

#include <array>
#include <functional>

namespace korvian {

// One of the four outside programs (value settings 251..254).
struct FixProgramm {
  QString befehl;          // "1. Programmpfad" .. "4. Programmpfad"
  bool nachFix = false;    // its option "nach Fix"
  bool gestartet = false;  // its run-time slot is "1": started in this program run
};

// The outside programs set to start once a fix is present: each starts once per program run
// (also when the loop started it already, "bei Start").
class FixProgramme {
 public:
  // A fix is present after a taken sentence.
  void fixDa();

  std::array<FixProgramm, 4> programme;
  // The command start of the media players (program and arguments split, no shell).
  std::function<void(const QString&)> starten;
};

}  // namespace korvian

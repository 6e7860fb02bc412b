#pragma once

#include <QString>

namespace korvian {

// Version of the main program.
struct ProgramVersion {
  int major;
  int minor;
  int revision;
};

inline constexpr ProgramVersion kProgramVersion{2, 9, 7};

// The form the settings store keeps: major, ".", minor and revision written one after the
// other ("2.96" for 2.9.6).
inline QString storedVersionText(const ProgramVersion& version) {
  return QStringLiteral("%1.%2%3").arg(version.major).arg(version.minor).arg(version.revision);
}

}  // namespace korvian

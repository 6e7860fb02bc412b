#pragma once

#include "main/shell/start_end/command_line.h"

#include <QDateTime>

namespace korvian {

class GPSWindow;
class StartParts;

enum class SwitchOutcome { GoOn, ProgramEnds };

// The service switches of the command line, in this order: "/reset" (settings export without
// secrets, an offered upload, deletion of the program's keys), the performance class
// ("/systemhigh", "/systemnormal", "/systemlow": the last wins), "/balance", "/laut",
// "/navigon" (with "/sirf" or "/ever"). Runs before the settings are loaded; every switch but
// the performance class ends the program.
SwitchOutcome StartParameter(GPSWindow& window, StartParts& parts, const CommandLine& commandLine);

// The support ticket: the first letter of the program name and "MMDDnnss" of the moment.
QString ticketNumber(const QString& programName, const QDateTime& moment);

}  // namespace korvian

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korvian::tmcdb {

// The program: arguments as on the command line (the program name first), the folder that holds
// our lists (events.csv, information.csv, subtypes.csv), and where messages go. Returns the exit
// code: 0 written, 1 refused or failed (nothing written), 2 bad arguments.
int run(const QStringList& arguments, const QString& listFolder, const std::function<void(const QString&)>& message);

}  // namespace korvian::tmcdb

#pragma once

#include "main/traffic/messages/meldungs_liste.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace korvian {

// The saved traffic message table `Data/TMC/TMCTemp.res`: one line per entry (CR LF), ten
// comma-separated values: Location, Direction, UpdateClass, EndTime, Title, Text, Lon1, Lat1,
// Icon, Announced. Texts in double quotes (an inner quote doubled; a quoted text may span line
// ends, as titles hold CR LF), numbers with ".", dates as #yyyy-mm-dd hh:mm:ss# (the date
// alone at midnight). Written UTF-8; read UTF-8, else Windows-1252.

// Saves the entries whose EndTime lies more than 15 minutes after jetzt (the time without the
// clock shift); an announced entry nearer than a fifth of hinweisRadiusKm (value setting 244)
// is set back to "not announced" in the table first. An empty table deletes the file. The file
// is replaced atomically: on failure (false) the old file stays.
bool TMCTempSpeichern(MeldungsListe& liste, const QString& programmOrdner, const QDateTime& jetzt,
                      double hinweisRadiusKm);

// Loads the file (when it exists) into an empty table; returns the number of entries loaded.
int TMCTempLaden(MeldungsListe& liste, const QString& programmOrdner, const QDateTime& jetzt);

// Reads the bytes of a saved table into the table from index 1 on: at most 199 entries (index
// 200 stays blank), a line that cannot be read is skipped, an entry whose EndTime lies before
// jetzt is dropped. Returns the number of entries read. No side effects beyond the table.
int TMCTempLesen(const QByteArray& bytes, MeldungsListe& liste, const QDateTime& jetzt);

// The line of one entry, CR LF included.
QByteArray TMCTempZeile(const Meldung& meldung);

}  // namespace korvian

#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

// File work of the export runs. Every failure raises VbError with the number the run's retry
// rule reads: 70 "Permission denied" (EACCES, EPERM), 53 "File not found", 76 "Path not found",
// 75 "Path/File access error" for the rest.

// Lines for a Windows program: Windows-1252 (other characters "?"), each ended by CR LF.
QByteArray windowsZeilen(const QStringList& zeilen);
// Appends the lines to the file (created when missing).
void zeilenAnhaengen(const QString& pfad, const QStringList& zeilen);
// Writes the file anew with the lines.
void zeilenSchreiben(const QString& pfad, const QStringList& zeilen);
// Writes the file anew with the bytes.
void dateiSchreiben(const QString& pfad, const QByteArray& bytes);
// Copies the file over the target.
void dateiKopieren(const QString& von, const QString& nach);
// Deletes the file.
void dateiLoeschen(const QString& pfad);
// Creates the folder (and the folders above it) unless it exists.
void ordnerAnlegen(const QString& pfad);

}  // namespace korvian

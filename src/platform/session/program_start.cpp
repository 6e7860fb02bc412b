/*
 * Decides from the text alone how something is started. ProgrammStarten tries the cases in a fixed
 * order: address, executable file, other existing path, name on the search path. Addresses come
 * first, so a refused scheme never reaches the file checks. Whatever is opened rather than run
 * goes through the UrlOeffner passed in, which lets a test watch it.
 */
#include "platform/session/program_start.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace korvian::SystemAPI {
namespace {

class DesktopOeffner final : public UrlOeffner {
 public:
  bool oeffnen(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// A scheme of one letter is a drive ("C:\..."), not an address.
bool istAdresse(const QUrl& url) { return url.scheme().size() > 1; }

bool istWebAdresse(const QUrl& url) {
  const QString schema = url.scheme().toLower();
  // The host is required because "HTTP:relative" has an accepted scheme but leads nowhere.
  return (schema == QLatin1String("http") || schema == QLatin1String("https")) && url.isValid() &&
         !url.host().isEmpty();
}

StartErgebnis starten(const QString& programm, const QStringList& argumente,
                      const QString& arbeitsordner) {
  return QProcess::startDetached(programm, argumente, arbeitsordner) ? StartErgebnis::Gestartet
                                                                     : StartErgebnis::Fehlgeschlagen;
}

StartErgebnis oeffnen(UrlOeffner& oeffner, const QUrl& url) {
  return oeffner.oeffnen(url) ? StartErgebnis::Geoeffnet : StartErgebnis::Fehlgeschlagen;
}

}  // namespace

UrlOeffner& desktopOeffner() {
  static DesktopOeffner oeffner;
  return oeffner;
}

StartErgebnis ProgrammStarten(const QString& programm, const QStringList& argumente,
                              UrlOeffner& oeffner) {
  if (programm.trimmed().isEmpty()) {
    return StartErgebnis::Fehlgeschlagen;
  }
  const QUrl adresse(programm, QUrl::StrictMode);
  if (istAdresse(adresse)) {
    return istWebAdresse(adresse) ? oeffnen(oeffner, adresse) : StartErgebnis::Abgelehnt;
  }
  const QFileInfo datei(programm);
  // Folders usually carry the execute permission too, so isFile() keeps them for the opener below.
  if (datei.isFile() && datei.isExecutable()) {
    // The path is made absolute because the program starts in another working folder, where a
    // relative path would no longer fit.
    return starten(datei.absoluteFilePath(), argumente, datei.absolutePath());
  }
  if (datei.exists()) {
    return oeffnen(oeffner, QUrl::fromLocalFile(datei.absoluteFilePath()));
  }
  if (!programm.contains(QLatin1Char('/'))) {
    const QString gefunden = QStandardPaths::findExecutable(programm);
    if (!gefunden.isEmpty()) {
      return starten(gefunden, argumente, QString());
    }
  }
  return StartErgebnis::Fehlgeschlagen;
}

}  // namespace korvian::SystemAPI

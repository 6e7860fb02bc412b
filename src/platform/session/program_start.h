#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Starting outside programs and opening documents, folders and web addresses.
namespace korvian::SystemAPI {

enum class StartErgebnis {
  Gestartet,      // the program runs
  Geoeffnet,      // handed to the desktop's opener (web address, document, folder)
  Abgelehnt,      // an address of another kind than http(s): never opened
  Fehlgeschlagen  // nothing to start, or the start failed
};

// Opens addresses and local files in the desktop's associated application.
class UrlOeffner {
 public:
  virtual ~UrlOeffner() = default;
  virtual bool oeffnen(const QUrl& url) = 0;
};

// The desktop's opener (QDesktopServices).
UrlOeffner& desktopOeffner();

// Starts programm with the arguments as they stand (no shell, no splitting):
// - an http or https address opens in the browser; any other address ("file:", "ftp:",
//   "javascript:", ...) is refused;
// - an executable file starts with its folder as working folder;
// - another existing file or a folder opens in its associated application;
// - a bare name is looked up on the search path and started.
StartErgebnis ProgrammStarten(const QString& programm, const QStringList& argumente = {},
                              UrlOeffner& oeffner = desktopOeffner());

}  // namespace korvian::SystemAPI

#pragma once

#include <QString>

namespace korvian {

// The maker's addresses, read from the download settings (key kDownloadSettingsKey, beside the
// upload account). Each is empty by default, which means "not configured": nothing is contacted.
//   "MakerServer"      web server of the maker, e.g. "https://www.example.org" (update file,
//                      language tests, the logo of the position KML)
//   "HomepageGerman"   home page for German users
//   "HomepageEnglish"  home page for everyone else
//   "POIDownloadURL"   POI download page when the update file names none
//   "MapDownloadURL"   map download page when the update file names none
struct MakerAddresses {
  QString MakerServer;
  QString HomepageGerman;
  QString HomepageEnglish;
  QString POIDownloadURL;
  QString MapDownloadURL;

  // The address of a path on the maker's web server ("/update.ini"), the server's trailing "/"
  // dropped; empty while no server is configured or when it is neither https nor http on a
  // loopback address.
  QString makerUrl(const QString& path) const;
  // The home page for the language ("german" or another).
  const QString& homepage(const QString& sprachName) const;
};

MakerAddresses readMakerAddresses();

}  // namespace korvian

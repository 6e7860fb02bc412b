#pragma once

#include <QString>

namespace korvian {

class GPSWindow;
class InternetTransfers;
struct MakerAddresses;

namespace SystemAPI {
class UrlOeffner;
}

// What the download handler does to the traffic side: read the internet traffic file
// (`SystemAPI.InternetTMCLesen`) and caption the traffic window's button `Command8`.
class TrafficDownloadSide {
 public:
  virtual ~TrafficDownloadSide() = default;
  virtual void InternetTMCLesen() = 0;
  virtual void setCommand8Caption(const QString& caption) = 0;
  // `InternetTMCStatus`: the replay index of the internet traffic file.
  virtual int InternetTMCStatus() const = 0;
};

// The Info menu's item 1: opens the maker's home page for the language (nothing while none is
// configured).
void openHomepage(const MakerAddresses& addresses, const QString& sprachName,
                  SystemAPI::UrlOeffner& oeffner);

// The update check against the maker's `Update.ini` and the handler of the download objects
// held in `EventDownload`.
class UpdateCheck {
 public:
  UpdateCheck(GPSWindow& window, InternetTransfers& transfers, TrafficDownloadSide& traffic,
              SystemAPI::UrlOeffner& oeffner);

  // WStatus 0: asked for by the user (boxes also when there is no news or no connection);
  // 1: `Update.ini` has just arrived (only the offer, then the language test); 2: quiet, no
  // progress window. True when the file was downloaded in this call (always with 1); false
  // when the download failed or the check did not run (the hint dialog is shown).
  bool InternetUpdate(int WStatus);

  // The handler of `InetDownload` of the object in `EventDownload`: target 1 the internet
  // traffic file, 3 `Update.ini`. The object is released in every case.
  void EventDownload_InetDownload(quint8 Ergebnis, qint16 Ziel);

 private:
  void offerOrReport(int WStatus, bool downloaded, const MakerAddresses& addresses);
  void testLanguage(const MakerAddresses& addresses);

  GPSWindow& window_;
  InternetTransfers& transfers_;
  TrafficDownloadSide& traffic_;
  SystemAPI::UrlOeffner& oeffner_;
};

}  // namespace korvian

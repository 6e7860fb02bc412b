/*
 * Looks for a newer program version and handles the reports of asynchronous downloads.
 * InternetUpdate obtains Update.ini, offerOrReport asks the user or tells the result, and
 * testLanguage adds its requests after a delivered file. EventDownload_InetDownload is called with
 * a result and a target: a traffic file is passed on for reading, an update file leads back into
 * InternetUpdate(1). WStatus steers the whole run: 0 also tells when there is nothing to offer, 1
 * uses the file already delivered, 2 shows no progress window.
 */
#include "main/shell/internet/update_check.h"

#include "common/vb/vb_val.h"
#include "download/maker_addresses.h"
#include "main/shell/internet/internet_transfers.h"
#include "main/shell/internet/update_offer.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/hint_dialog.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/settings/program_version.h"
#include "platform/session/program_start.h"
#include "platform/settings/program_folder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>

#include <algorithm>
#include <memory>

namespace korvian {

namespace {

using Icon = WindowPrompts::Icon;

// The same numbers choose the slot in InternetTransfers: 1 and 3 both lead to EventDownload, the
// slot that the handler below releases.
constexpr int kTrafficFileTarget = 1;
constexpr int kUpdateFileTarget = 3;
constexpr int kDownloadErrorSeconds = 120;
constexpr int kDownloadErrorCategory = 3;
constexpr int kTrafficFileRereadState = -3;
constexpr int kReadyCaption = 20;     // ButtonTexte
constexpr int kFailedCaptionRow = 2;  // [Text]

// A hint dialog that exists but is hidden does not count.
bool hintDialogShown() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
    return qobject_cast<const HintDialog*>(window) != nullptr && window->isVisible();
  });
}

}  // namespace

void openHomepage(const MakerAddresses& addresses, const QString& sprachName,
                  SystemAPI::UrlOeffner& oeffner) {
  const QString& address = addresses.homepage(sprachName);
  if (!address.isEmpty()) SystemAPI::ProgrammStarten(address, {}, oeffner);
}

UpdateCheck::UpdateCheck(GPSWindow& window, InternetTransfers& transfers,
                         TrafficDownloadSide& traffic, SystemAPI::UrlOeffner& oeffner)
    : window_(window), transfers_(transfers), traffic_(traffic), oeffner_(oeffner) {}

// Returns whether the file was downloaded, not whether an update exists. With WStatus 1 that is
// true without a transfer; with a hint dialog on screen it is false and nothing is done.
bool UpdateCheck::InternetUpdate(int WStatus) {
  if (hintDialogShown()) return false;
  const ProgramValues& values = window_.values();
  window_.setCursor(Qt::WaitCursor);
  auto progress = std::make_unique<HintDialog>(window_.values(), &window_);
  progress->Label1().setText(QStringLiteral("Look for Updates..."));
  if (WStatus != 2) progress->show();
  // Lets the progress window be drawn before the work starts.
  QCoreApplication::processEvents();

  const MakerAddresses addresses = readMakerAddresses();
  const QString updateFile = programPath(values.ProgrammPfad, QStringLiteral("\\Update.ini"));
  // WStatus 1 skips the transfer through the short circuit. The target passed here goes no further
  // than the debug line, as the call is synchronous.
  const bool downloaded =
      WStatus == 1 || transfers_.InternetDownload(addresses.makerUrl(QStringLiteral("/update.ini")),
                                                  updateFile, false, kTrafficFileTarget);
  // The file is tested, not the download: a failed download keeps an earlier Update.ini, and that
  // one can still lead to an offer.
  if (!QFile::exists(updateFile)) {
    if (WStatus == 0) {
      const bool german = updateLanguage(values.texts.SprachName) == QLatin1String("german");
      window_.prompts().message(
          Icon::Warning, values.ProgrammName + u' ' + storedVersionText(kProgramVersion),
          german ? QStringLiteral("Verbindung konnte nicht hergestellt werden.")
                 : QStringLiteral("No Internet connection!"));
    }
  } else {
    offerOrReport(WStatus, downloaded, addresses);
    if (WStatus == 1 && downloaded) testLanguage(addresses);
  }
  window_.unsetCursor();
  progress.reset();
  return downloaded;
}

void UpdateCheck::offerOrReport(int WStatus, bool downloaded, const MakerAddresses& addresses) {
  const ProgramValues& values = window_.values();
  const QString language = updateLanguage(values.texts.SprachName);
  const bool german = language == QLatin1String("german");
  const QString ownText = storedVersionText(kProgramVersion);
  const QString title = values.ProgrammName + u' ' + ownText;
  const QString updateFile = programPath(values.ProgrammPfad, QStringLiteral("\\Update.ini"));
  WindowPrompts& prompts = window_.prompts();
  // An offer comes first, whatever WStatus is and whether or not the download worked. The messages
  // below need WStatus 0, so with 1 or 2 a run without an offer ends silently.
  if (const std::optional<QString> offer = updateOffer(updateFile, language, Val(ownText))) {
    if (prompts.askYesNo(title, *offer)) {
      openHomepage(addresses, values.texts.SprachName, oeffner_);
    }
  } else if (WStatus == 0 && downloaded) {
    prompts.message(Icon::Information, title,
                    german ? QStringLiteral("Keine Updates verfügbar.")
                           : QStringLiteral("No updates avaiable."));
  } else if (WStatus == 0) {
    prompts.message(Icon::Warning, title,
                    german ? QStringLiteral("Verbindung konnte nicht hergestellt werden.")
                           : QStringLiteral("No Internet connection!"));
  }
}

// The maker counts the system languages of its users by these requests; the answer is unused.
void UpdateCheck::testLanguage(const MakerAddresses& addresses) {
  const ProgramValues& values = window_.values();
  const QString base = addresses.makerUrl(QStringLiteral("/download/languages/"));
  if (base.isEmpty()) return;
  const QString probeFile = programPath(values.ProgrammPfad, QStringLiteral("\\temp.tmp"));
  const QString systemLanguage = SystemAPI::Systemsprache(true, values.texts.SprachName);
  // If the file for the system language cannot be fetched, other.tst is requested instead, so a
  // run makes one or two requests.
  if (!transfers_.InternetDownload(
          base + QStringLiteral("/langtest/") + systemLanguage + QStringLiteral(".tst"), probeFile,
          false, kTrafficFileTarget)) {
    transfers_.InternetDownload(base + QStringLiteral("/langtest/other.tst"), probeFile, false,
                                kTrafficFileTarget);
  }
  // A successful request leaves its answer in this file, and nothing reads it.
  QFile::remove(probeFile);
}

void UpdateCheck::EventDownload_InetDownload(quint8 Ergebnis, qint16 Ziel) {
  ProgramValues& values = window_.values();
  const bool trafficFile = Ziel == kTrafficFileTarget;
  const bool updateFile = Ziel == kUpdateFileTarget;
  if (Ergebnis == 1 && trafficFile) {
    traffic_.InternetTMCLesen();
    transfers_.releaseEventDownload(DownloadSlot::EventDownload);
    traffic_.setCommand8Caption(values.texts.ButtonTexte[kReadyCaption]);
  } else if (Ergebnis == 1 && updateFile) {
    // Released first, because InternetUpdate runs events while it works and the finished object
    // must not report into this handler again.
    transfers_.releaseEventDownload(DownloadSlot::EventDownload);
    InternetUpdate(1);
  } else if (Ergebnis == 2 && trafficFile) {
    window_.Hinweis(QStringLiteral("Internet - Download error"), kDownloadErrorCategory, true,
                    kDownloadErrorSeconds);
    traffic_.setCommand8Caption(values.texts.text(kFailedCaptionRow, kTextColumn));
    // After a failure the traffic data is read again just in this one state; otherwise the failure
    // changes the caption and shows the notice.
    if (traffic_.InternetTMCStatus() == kTrafficFileRereadState) traffic_.InternetTMCLesen();
  }
  // Covers the paths without a release above: failures, and reports with another result or target.
  // A failed update file thus ends here without any notice.
  transfers_.releaseEventDownload(DownloadSlot::EventDownload);
}

}  // namespace korvian

/*
 * Runs the program's internet transfers through one InternetTransfers object, which the update
 * check, the housekeeping and the support report share. Download objects are made on the current
 * session bus connection, and a replaced connection is reported to the transfers as lost objects.
 * Calls for traffic data are passed on to the traffic side once one is set.
 */
#include "main/app/wiring/internet_parts.h"

#include "common/run/debug_log.h"
#include "download/maker_addresses.h"
#include "download/web_download_proxy.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/start_end/support_report.h"
#include "main/shell/start_end/syscheck_header.h"
#include "platform/session/program_start.h"
#include "platform/wineprefix/wine_folders.h"
#include "platform/wineprefix/wine_prefix.h"

namespace korvian {

namespace {

constexpr int kUpdateFileTarget = 3;

// Returns null when the proxy is not valid, so the caller has to expect that no download object
// could be made.
std::unique_ptr<WebDownloadApi> newDownloadObject(const QDBusConnection& sessionBus) {
  auto proxy = std::make_unique<WebDownloadProxy>(sessionBus);
  if (!proxy->isValid()) return nullptr;
  return proxy;
}

// The Windows programs' folder of the prefix as a Linux path; empty without a prefix.
QString prefixProgramFiles() {
  const wine::WinePrefix prefix = wine::WinePrefix::ausEinstellungen();
  if (!prefix.vorhanden()) return {};
  const wine::WineOrdner ordner = wine::wineOrdnerLesen(wine::WineRegistry(prefix));
  // A prefix can exist without a registry entry for this folder; the empty result then avoids
  // translating an empty path.
  return ordner.programFiles.isEmpty() ? QString() : prefix.linuxPfad(ordner.programFiles);
}

}  // namespace

InternetParts::InternetParts(GPSWindow& window, const dbus::ProgramBus& sessionBus)
    : window_(window),
      transfers_([&sessionBus] { return newDownloadObject(sessionBus.connection()); }, window.prompts(),
                 [&window] { return window.values().texts.german(); }),
      updateCheck_(window, transfers_, *this, SystemAPI::desktopOeffner()) {
  // This connection has no context object, so Qt does not end it with this object. The handle is
  // kept for the destructor, as the lambda would otherwise use a destroyed transfers_. The bus
  // itself must outlive this object, because the creation callback holds a reference to it.
  busWechsel_ = QObject::connect(&sessionBus, &dbus::ProgramBus::replaced, [this] { transfers_.objectsLost(); });
}

InternetParts::~InternetParts() { QObject::disconnect(busWechsel_); }

void InternetParts::fetchUpdateFile(const QString& target) {
  const QString url = readMakerAddresses().makerUrl(QStringLiteral("/update.ini"));
  if (url.isEmpty()) return;  // no server configured: nothing to ask
  // Bound before the download starts, so that its result finds the handler in place.
  transfers_.bindEventDownload(DownloadSlot::EventDownload, [this](quint8 Ergebnis, qint16 Ziel) {
    updateCheck_.EventDownload_InetDownload(Ergebnis, Ziel);
  });
  transfers_.InternetDownload(url, target, true, kUpdateFileTarget);
}

void InternetParts::InternetTMCLesen() {
  if (traffic_ != nullptr) traffic_->InternetTMCLesen();
}

// Without a traffic side the status is 0.
int InternetParts::InternetTMCStatus() const { return traffic_ != nullptr ? traffic_->InternetTMCStatus() : 0; }

void InternetParts::setCommand8Caption(const QString& caption) {
  if (traffic_ != nullptr) traffic_->setCommand8Caption(caption);
}

void InternetParts::updateCheckWithReport(const TemplateEnvironment& templates) {
  ProgramValues& values = window_.values();
  // The callbacks run only when the report calls them, so the prefix is not read before a header
  // is wanted. They refer to `values` and to this object, and the report itself lasts only for the
  // statement that runs it.
  SupportReportParts parts{
      .syscheckHeader =
          [&values] {
            return syscheckKopf(syscheckKopfDatenLesen(values.ProgrammName, values.ProgrammPfad, prefixProgramFiles()));
          },
      .InternetUpdate = [this] { return updateCheck_.InternetUpdate(0); },
      .upload = [this](const QString& file) {
        return transfers_.DateiHochladen(file, QStringLiteral("system"), true, false, 0);
      }};
  SupportReport(values, window_.prompts(), templates, std::move(parts)).MInfoUpdate();
}

}  // namespace korvian

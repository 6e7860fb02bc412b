/*
 * Moves files over the internet, either in this process or through an object held in one of two
 * slots. For an asynchronous request bindEventDownload must fill the slot first; the request then
 * notes its target there and starts the object, whose report clears the target and calls the
 * handler. A target still noted is what objectsLost takes as a running request. Synchronous
 * transfers share waiting_, which stays set while their nested event loop runs and turns away a
 * second one.
 */
#include "main/shell/internet/internet_transfers.h"

#include "common/run/debug_log.h"
#include "download/download_settings.h"
#include "download/upload_job.h"
#include "download/url_download.h"
#include "main/shell/notices/window_prompts.h"

#include <QEventLoop>

#include <utility>

namespace korvian {

namespace {

QString booleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

void debugLine(const QString& line) {
  if (programDebugLog().DebugModus()) SystemAPI::DebugAusgabe(QString(), line);
}

void startLine(int Target, bool Extern) {
  debugLine(
      QStringLiteral("WebDownload Start: %1 / Extern: %2").arg(Target).arg(booleanText(Extern)));
}

}  // namespace

InternetTransfers::InternetTransfers(ObjectFactory newObject, WindowPrompts& prompts,
                                     std::function<bool()> german)
    : newObject_(std::move(newObject)), prompts_(prompts), german_(std::move(german)) {}

InternetTransfers::~InternetTransfers() = default;

std::unique_ptr<WebDownloadApi>& InternetTransfers::slotObject(DownloadSlot slot) {
  return slot == DownloadSlot::EventDownload2 ? EventDownload2_ : EventDownload_;
}

WebDownloadApi* InternetTransfers::heldObject(DownloadSlot slot) const {
  return (slot == DownloadSlot::EventDownload2 ? EventDownload2_ : EventDownload_).get();
}

// The old object goes before the factory is asked, so a factory that returns nullptr leaves the
// slot without object and handler. The handler is kept twice: in the connection for normal reports
// and in the slot's request for objectsLost.
WebDownloadApi* InternetTransfers::bindEventDownload(DownloadSlot slot, Handler handler) {
  releaseEventDownload(slot);
  std::unique_ptr<WebDownloadApi>& held = slotObject(slot);
  held = newObject_();
  if (held) {
    slotRequest(slot).handler = handler;
    QObject::connect(held.get(), &WebDownloadApi::InetDownload, held.get(),
                     [this, slot, handler = std::move(handler)](quint8 Ergebnis, qint16 Ziel) {
                       // Cleared before the handler runs: the handler may start a new request in
                       // this slot, and clearing afterwards would wipe that request's target.
                       slotRequest(slot).target.reset();
                       handler(Ergebnis, Ziel);
                     });
  }
  return held.get();
}

void InternetTransfers::releaseEventDownload(DownloadSlot slot) {
  // Forgetting the target along with the handler keeps objectsLost from reporting a request that
  // was given up.
  slotRequest(slot) = SlotRequest();
  std::unique_ptr<WebDownloadApi>& held = slotObject(slot);
  if (!held) return;
  // The object lives on until its deferred deletion and could still emit; without the disconnect a
  // late report would reach the old handler.
  QObject::disconnect(held.get(), &WebDownloadApi::InetDownload, nullptr, nullptr);
  held.release()->deleteLater();
}

void InternetTransfers::objectsLost() {
  for (const DownloadSlot slot : {DownloadSlot::EventDownload, DownloadSlot::EventDownload2}) {
    SlotRequest& request = slotRequest(slot);
    if (!request.target) continue;
    // Taken out before the call, so a second objectsLost does not report the request again.
    const qint16 target = *std::exchange(request.target, std::nullopt);
    // A copy: the handler may release the slot.
    const Handler handler = request.handler;
    handler(2, target);
  }
}

bool InternetTransfers::InternetDownload(const QString& URL, const QString& Datei, bool Extern,
                                         int Target) {
  if (!Extern) return downloadHere(URL, Datei, Target);
  // Targets 1 and 3 share EventDownload, so binding an object for one replaces the object of the
  // other.
  const DownloadSlot slot =
      Target == 2 ? DownloadSlot::EventDownload2 : DownloadSlot::EventDownload;
  WebDownloadApi* object = heldObject(slot);
  if (object == nullptr) return false;
  if (!isDownloadableAddress(URL)) {
    // Such a request would never report back; its object goes now.
    releaseEventDownload(slot);
    return false;
  }
  object->setTargetFile(Datei);
  object->setURL(URL);
  object->setTarget(static_cast<quint8>(Target));
  // Before the start, whose wait may already bring the report.
  slotRequest(slot).target = static_cast<qint16>(Target);
  object->StartDownload();
  startLine(Target, Extern);
  return true;
}

// The callback writes to locals of this function. They stay valid because the function does not
// return before finished is set.
bool InternetTransfers::downloadHere(const QString& URL, const QString& Datei, int Target) {
  if (waiting_ || !isDownloadableAddress(URL)) return false;
  startLine(Target, false);
  waiting_ = true;
  bool finished = false;
  bool success = false;
  UrlDownload download(URL, Datei, readDownloadSettings().maxDownloadBytes);
  download.start([&finished, &success](const DownloadOutcome& outcome) {
    success = outcome.ok;
    finished = true;
  });
  waitWithEvents(finished);
  waiting_ = false;
  debugLine(QStringLiteral("WebDownload Ende: Success ") + booleanText(success));
  return success;
}

bool InternetTransfers::DateiHochladen(const QString& Datei, const QString& Ordner, bool Meldung,
                                       bool Extern, int Target) {
  if (Extern) {
    // Uploads choose the slot by other numbers than downloads: 4 means EventDownload2 here, where
    // a download uses 2.
    if (Target != 3 && Target != 4) return false;
    const DownloadSlot slot = Target == 4 ? DownloadSlot::EventDownload2 : DownloadSlot::EventDownload;
    WebDownloadApi* object = heldObject(slot);
    if (object == nullptr) return false;
    object->setUpLoadFile(Datei);
    object->setZielUpload(Ordner);
    object->setTarget(static_cast<quint8>(Target));
    slotRequest(slot).target = static_cast<qint16>(Target);
    object->StartUpload();
    return true;
  }
  // Refused without a box, even with Meldung set. An upload without a configured server does show
  // the error box, since it fails inside uploadHere.
  if (waiting_) return false;
  const bool uploaded = uploadHere(Datei, Ordner);
  if (Meldung) showUploadResult(uploaded);
  return uploaded;
}

bool InternetTransfers::uploadHere(const QString& Datei, const QString& Ordner) {
  UploadRequest request{readFtpAccount(), Datei, Ordner};
  // Checked before the request is moved into the job, and before waiting_ is set, so this return
  // leaves nothing to undo.
  if (request.account.server.isEmpty()) return false;
  waiting_ = true;
  bool finished = false;
  bool success = false;
  // The reason of a failure is not shown: the box says the server could not be reached.
  QObject context;
  const UploadJob job(std::move(request), &context, [&finished, &success](const QString& error) {
    success = error.isEmpty();
    finished = true;
  });
  waitWithEvents(finished);
  waiting_ = false;
  return success;
}

void InternetTransfers::showUploadResult(bool uploaded) const {
  // Asked anew for each box, so a changed program language applies from the next upload on.
  const bool german = german_();
  if (uploaded) {
    prompts_.message(WindowPrompts::Icon::Information, QStringLiteral("Info"),
                     german ? QStringLiteral("Daten wurden erfolgreich übertragen.")
                            : QStringLiteral("Data Upload sucessful."));
  } else {
    prompts_.message(WindowPrompts::Icon::Critical, QStringLiteral("Error"),
                     german ? QStringLiteral("Keine Verbindung zum Server. Versuchen sie es "
                                             "später nochmal.")
                            : QStringLiteral("No connect to server. Please try later."));
  }
}

void InternetTransfers::waitWithEvents(const bool& finished) {
  // finished is a reference to the caller's local, which the transfer's callback sets from within
  // processEvents. WaitForMoreEvents lets the thread sleep between events instead of spinning.
  QEventLoop loop;
  while (!finished) loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace korvian

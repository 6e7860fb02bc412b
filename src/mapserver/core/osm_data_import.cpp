// OSMData's import members: ImportOSM answers when its run ends, StartImport runs it on the
// import timer and raises WorkEnde 2. One import per object at a time; another request is
// refused with its reason in LastError, never queued behind or run inside the first.
#include "mapserver/core/osm_data.h"

#include "mapserver/core/desktop_notice.h"
#include "platform/dbus/delayed_reply.h"
#include "platform/dbus/sliced_job.h"

#include <QCoreApplication>

#include <optional>
#include <stdexcept>

namespace korvian::mapserver {
namespace {

ImportJobFactory& importFactory() {
  static ImportJobFactory factory;
  return factory;
}

DisplayCacheControl& idleDisplayCache() {
  static DisplayCacheControl idle;
  return idle;
}

// The reply of the running bus call, when the member was called over the bus.
std::optional<dbus::DelayedReply> busReply() {
  try {
    return dbus::replyLater();
  } catch (const std::logic_error&) {
    return std::nullopt;  // called in-process
  }
}

}  // namespace

void OSMData::setImportJobFactory(ImportJobFactory factory) { importFactory() = std::move(factory); }

void OSMData::setDisplayCache(DisplayCacheControl* control) {
  displayCache_ = control ? control : &idleDisplayCache();
}

QString OSMData::importRefusal(const QString& file) const {
  if (importRun_) return QStringLiteral("Import refused: an import is running; %1 was not imported").arg(file);
  if (!ImportFile.isEmpty()) {
    return QStringLiteral("Import refused: %1 waits for its import; %2 was not imported").arg(ImportFile, file);
  }
  if (!importFactory()) return QStringLiteral("Import refused: this server has no importer");
  return {};
}

bool OSMData::beginImport(const QString& file, std::function<void(bool)> ended) {
  importRun_ = importFactory()(*this, file);
  beginJob();
  importJob_ = std::make_unique<dbus::SlicedJob>(
      [this] { return importRun_->step(); },
      [this, ended = std::move(ended)] {
        const bool succeeded = importRun_->succeeded();
        importRun_.reset();
        importJob_.release()->deleteLater();  // its slice is still running
        ended(succeeded);
        endJob();
      });
  importJob_->start();
  return true;
}

bool OSMData::ImportOSM(const QString& XMLFileName) {
  if (const QString refusal = importRefusal(XMLFileName); !refusal.isEmpty()) {
    lastError_ = refusal;
    return false;
  }
  if (std::optional<dbus::DelayedReply> reply = busReply()) {
    beginImport(XMLFileName, [reply = *reply](bool succeeded) { reply.send({succeeded}); });
    return false;  // the delayed reply answers
  }
  std::optional<bool> result;
  beginImport(XMLFileName, [&result](bool succeeded) { result = succeeded; });
  while (!result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return *result;
}

void OSMData::StartImport(const QString& XMLImportFile) {
  if (const QString refusal = importRefusal(XMLImportFile); !refusal.isEmpty()) {
    lastError_ = refusal;
    return;
  }
  ImportFile = XMLImportFile;
  timerImport_.start();
}

void OSMData::runImportTimer() {
  timerImport_.stop();
  if (ImportFile.isEmpty()) {
    if (stopAfterJob_ && !JobPending()) {
      statusTxt_.clear();
      closeDown();
    }
    return;
  }
  beginImport(ImportFile, [this](bool) {
    emit WorkEnde(2, statusTxt_);
    ImportFile.clear();
    if (stopAfterJob_ && !lastError_.isEmpty()) {
      const QString text = QStringLiteral("OSM Import Error\r\n%1\r\nPlease look into %2")
                               .arg(lastError_, ErrorLog::path(aktDir_));
      FehlerLog(text);
      SendDesktopNotice(QStringLiteral("OSM Import"), text);
    }
  });
}

}  // namespace korvian::mapserver

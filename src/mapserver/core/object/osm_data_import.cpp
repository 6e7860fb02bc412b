// OSMData's import members: ImportOSM starts its run at once and answers when it ends;
// StartImport returns at once, starts the run on the next pass of the event loop and raises
// WorkEnde 2 at its end. One import per object at a time; another request is refused with its
// reason in LastError, never queued behind or run inside the first. A run does not start inside
// a display-cache step's yield.
#include "mapserver/core/object/osm_data.h"

#include "mapserver/core/client/import_end_text.h"
#include "platform/dbus/delayed_reply.h"

#include <QCoreApplication>

#include <optional>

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

}  // namespace

void OSMData::setImportJobFactory(ImportJobFactory factory) { importFactory() = std::move(factory); }

void OSMData::setDisplayCache(DisplayCacheControl* control) {
  displayCache_ = control ? control : &idleDisplayCache();
}

QString OSMData::importRefusal(const QString& file) const {
  if (ImportRunning()) return QStringLiteral("Import refused: an import is running; %1 was not imported").arg(file);
  if (!ImportFile.isEmpty()) {
    return QStringLiteral("Import refused: %1 waits for its import; %2 was not imported").arg(ImportFile, file);
  }
  if (!importFactory()) return QStringLiteral("Import refused: this server has no importer");
  return {};
}

MapJob OSMData::importJob(const QString& file, std::function<void(bool)> ended) {
  // The job's one owner of the run, which ends the run (its files closed) before the end is heard.
  auto run = std::make_shared<std::shared_ptr<ImportJob>>(importFactory()(*this, file));
  importRun_ = *run;
  auto failed = std::make_shared<bool>(false);
  // A run that throws ends as a failed import with its reason in LastError, so that its end is
  // always heard (WorkEnde, the reply, the close-down of a released object).
  return {[this, run, failed] {
            try {
              return (*run)->step();
            } catch (const VbError& error) {
              lastError_ = QStringLiteral("Error while Import: ") + error.description();
            } catch (const std::exception& error) {
              lastError_ = QStringLiteral("Error while Import: ") + QString::fromLocal8Bit(error.what());
            }
            *failed = true;
            return true;
          },
          [this, run, failed, ended = std::move(ended)] {
            const bool succeeded = !*failed && (*run)->succeeded();
            run->reset();
            // Every failure's end text carries its errors (a run that threw, a main database
            // that did not open), as the end of a completed run's does.
            if (!succeeded) statusTxt_ = importEndText(statusTxt_, lastError_);
            ended(succeeded);
            return QList<QVariant>{succeeded};
          },
          // A tick that comes while a display-cache step yields waits for the step's end, which
          // would otherwise clear the import's LastError and StopCache; the step is asked to stop.
          [this] {
            if (!displayCache_->CacheBusy()) return false;
            stopCache_ = true;
            return true;
          }};
}

bool OSMData::ImportOSM(const QString& XMLFileName) {
  if (const QString refusal = importRefusal(XMLFileName); !refusal.isEmpty()) {
    lastError_ = refusal;
    return false;
  }
  if (std::optional<dbus::DelayedReply> reply = dbus::replyLaterIfCalled()) {
    timerImport_.arm(importJob(XMLFileName, [](bool) {}), std::move(reply), QStringLiteral("ImportOSM"),
                     JobTimer::FirstTick::AtOnce);
    return false;  // the delayed reply answers
  }
  bool result = false;
  timerImport_.arm(importJob(XMLFileName, [&result](bool succeeded) { result = succeeded; }), std::nullopt,
                   QStringLiteral("ImportOSM"), JobTimer::FirstTick::AtOnce);
  while (timerImport_.hasJob()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return result;
}

void OSMData::StartImport(const QString& XMLImportFile) {
  if (XMLImportFile.isEmpty()) return;  // nothing to import: no run, no WorkEnde
  if (const QString refusal = importRefusal(XMLImportFile); !refusal.isEmpty()) {
    lastError_ = refusal;
    return;
  }
  ImportFile = XMLImportFile;
  MapJob job = importJob(XMLImportFile, [this](bool) {
    ImportFile.clear();
    emit WorkEnde(2, statusTxt_);
    if (stopAfterJob_ && !lastError_.isEmpty()) {
      ReportReleasedFailure(QStringLiteral("OSM Import Error\r\n%1\r\nPlease look into %2").arg(lastError_, ErrorLog::path(aktDir_)));
    }
  });
  timerImport_.arm(std::move(job), std::nullopt, QStringLiteral("StartImport"), JobTimer::FirstTick::AtOnce);
}

}  // namespace korvian::mapserver

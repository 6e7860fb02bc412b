/*
 * Runs a compaction through std::async and lists it by canonical path, so that waitFor can find it
 * and block until it ends. The constructor waits out an earlier run and checks for open
 * connections before it starts the worker; result drops the entry and rethrows what the worker
 * threw.
 */
#include "platform/dao/connection/background_compaction.h"

#include "platform/dao/connection/compaction.h"
#include "platform/dao/connection/connection.h"
#include "platform/dao/connection/database_path.h"
#include "platform/dao/storage/jet_errors.h"

#include <QHash>

#include <chrono>

namespace korvian::dao {
namespace {

// The compactions running in this process by file; used on the thread that starts them.
QHash<QString, BackgroundCompaction*>& running() {
  static QHash<QString, BackgroundCompaction*> compactions;
  return compactions;
}

}  // namespace

BackgroundCompaction::BackgroundCompaction(const QString& path) : key_(canonicalDatabasePath(path)) {
  waitFor(path);
  // The handles of this process are known on this thread only.
  if (detail::Connection::isOpenHere(path)) raiseJet(errFileInUse, path);
  done_ = std::async(std::launch::async, [path] {
    detail::FileSteps steps;
    detail::compactFileInPlace(path, QString(), QString(), steps, detail::OpenHere::Checked);
  });
  running().insert(key_, this);
}

BackgroundCompaction::~BackgroundCompaction() {
  if (done_.valid()) done_.wait();
  // A later compaction of the same file may have taken over the entry, which then has to stay.
  if (running().value(key_) == this) running().remove(key_);
}

bool BackgroundCompaction::finished(int waitMs) const {
  return !done_.valid() || done_.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready;
}

void BackgroundCompaction::result() {
  if (running().value(key_) == this) running().remove(key_);
  // get empties the future, so a second call does nothing and finished returns true from then on.
  if (done_.valid()) done_.get();
}

void BackgroundCompaction::waitFor(const QString& path) {
  if (running().isEmpty()) return;
  BackgroundCompaction* compaction = running().value(canonicalDatabasePath(path));
  if (compaction != nullptr && compaction->done_.valid()) compaction->done_.wait();
}

}  // namespace korvian::dao

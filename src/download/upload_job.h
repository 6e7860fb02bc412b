#pragma once

#include "download/ftp_account.h"

#include <QObject>
#include <QString>

#include <functional>
#include <thread>

namespace korvian {

// What one upload sends: the local file goes by FTP into the remote folder (named without the
// final "/") on the account's server, keeping its file name.
struct UploadRequest {
  FtpAccount account;
  QString localFile;
  QString remoteFolder;
};

// Runs one upload session (log in, enter the folder, put the file, log out) on a thread of its
// own, so the thread that starts it keeps serving. done runs on the context object's thread
// with an empty text when the file arrived, else with the reason (never the password), unless
// the job was destroyed first; done may destroy the job. The context must outlive the job.
// Destroying the job cancels a running session and waits for its thread, which then ends
// within about a second.
class UploadJob {
 public:
  using Done = std::function<void(const QString& error)>;

  UploadJob(UploadRequest request, QObject* context, Done done);
  ~UploadJob() = default;
  UploadJob(const UploadJob&) = delete;
  UploadJob& operator=(const UploadJob&) = delete;

 private:
  std::jthread thread_;
};

}  // namespace korvian

#include "download/upload_job.h"

#include "download/clsftp.h"

namespace korvian {

namespace {

// Empty when the file arrived, else why not.
QString uploadSession(const UploadRequest& request, const std::stop_token& stop) {
  const FtpAccount& account = request.account;
  if (account.server.isEmpty()) return QStringLiteral("No upload server is configured");
  clsFTP ftp;
  ftp.setStopToken(stop);
  ftp.setPassiveConnection(true);
  ftp.setServer(account.server);
  ftp.setPort(account.port);
  ftp.setTlsMode(account.tls);
  if (ftp.Connect(account.user, account.password)) {
    const QString folder = request.remoteFolder + QLatin1Char('/');
    const QString expected = clsFTP::ResolvePath(ftp.CurrentDirectory(), folder);
    ftp.setCurrentDirectory(folder);
    if (ftp.CurrentDirectory() == expected && ftp.File_Upload(request.localFile, QString())) {
      return {};
    }
  }
  qint32 code = 0;
  const QString reason = ftp.LastError(code);
  return reason.isEmpty() ? QStringLiteral("The upload failed") : reason;
}

}  // namespace

UploadJob::UploadJob(UploadRequest request, QObject* context, Done done)
    : thread_([request = std::move(request), context, done = std::move(done)](
                  const std::stop_token& stop) {
        const QString error = uploadSession(request, stop);
        // A stop request means the job is gone: its result is dropped here or, when it was
        // already on its way, on the context's thread.
        if (stop.stop_requested()) return;
        QMetaObject::invokeMethod(
            context,
            [done, error, stop] {
              if (!stop.stop_requested()) done(error);
            },
            Qt::QueuedConnection);
      }) {}

}  // namespace korvian

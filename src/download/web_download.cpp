#include "download/web_download.h"

#include "common/file_functions.h"

namespace korvian {

namespace {

constexpr int kTickMs = 100;

QString errorText(const DownloadOutcome& outcome) {
  return QStringLiteral("API: %1 / ModulError: %2 - %3")
      .arg(outcome.apiCode)
      .arg(outcome.moduleError)
      .arg(outcome.description);
}

}  // namespace

WebDownload::WebDownload(DownloadSettings settings, QObject* parent)
    : WebDownloadApi(parent), settings_(std::move(settings)) {
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &WebDownload::onTick);
}

WebDownload::~WebDownload() = default;

void WebDownload::StartDownload() { arm(Job::DownloadPending); }

void WebDownload::StartUpload() { arm(Job::UploadPending); }

bool WebDownload::exist(const QString& Datei) const { return DateiExistiert(Datei); }

void WebDownload::Download() {
  if (running_) {
    arm(Job::DownloadPending);
    return;
  }
  job_ = Job::Idle;
  running_ = std::make_unique<UrlDownload>(url_, targetFile_, settings_.maxDownloadBytes);
  running_->start([this](const DownloadOutcome& outcome) { downloadFinished(outcome); });
}

void WebDownload::WebUpLoad() {
  job_ = Job::Idle;
  errorTxt_ = upload();
  if (!running_) timer_.stop();
  report(errorTxt_.isEmpty());
}

void WebDownload::arm(Job job) {
  job_ = job;
  timer_.start();
}

void WebDownload::onTick() {
  if (running_) return;
  if (job_ == Job::DownloadPending) {
    Download();
  } else if (job_ == Job::UploadPending) {
    WebUpLoad();
  } else {
    timer_.stop();
  }
}

void WebDownload::downloadFinished(const DownloadOutcome& outcome) {
  running_.reset();
  errorTxt_ = outcome.ok ? QString() : errorText(outcome);
  if (job_ == Job::Idle) timer_.stop();
  report(outcome.ok);
}

QString WebDownload::upload() const {
  if (settings_.upload.server.isEmpty()) return QStringLiteral("No upload server is configured");
  clsFTP ftp;
  ftp.setPassiveConnection(true);
  ftp.setServer(settings_.upload.server);
  ftp.setPort(settings_.upload.port);
  ftp.setTlsMode(settings_.upload.tls);
  if (ftp.Connect(settings_.upload.user, settings_.upload.password)) {
    const QString folder = zielUpload_ + QLatin1Char('/');
    const QString expected = clsFTP::ResolvePath(ftp.CurrentDirectory(), folder);
    ftp.setCurrentDirectory(folder);
    if (ftp.CurrentDirectory() == expected && ftp.File_Upload(upLoadFile_, QString())) return {};
  }
  qint32 code = 0;
  const QString reason = ftp.LastError(code);
  return reason.isEmpty() ? QStringLiteral("The upload failed") : reason;
}

void WebDownload::report(bool done) {
  emit InetDownload(done ? 1 : 2, static_cast<qint16>(target_));
}

}  // namespace korvian

/*
 * Runs one download or upload at a time and reports its end with InetDownload. StartDownload and
 * StartUpload only note a job and start the timer; onTick later begins it through Download or
 * WebUpLoad. Called directly, these two start at once, or note the job when another is running.
 * Both kinds of job end in finish, which stores the error text before the signal goes out.
 */
#include "download/web_download.h"

#include "common/files/file_functions.h"
#include "common/files/path_functions.h"
#include "platform/dbus/adaptor_properties.h"

#include <algorithm>
#include <cmath>

namespace korvian {

namespace {

constexpr int kTickMs = 100;
constexpr double kLongestMaxTimeS = 24.0 * 60 * 60;

// The limits of a download: MaxTime seconds in all when it is set, else the default.
TransferLimits downloadLimits(double maxTime) {
  TransferLimits limits;
  // Rounded up, so 2.1 seconds give 3 and a small fraction never becomes 0. Capping at 86400
  // before the cast keeps huge values within long; 0 and negative values leave the default.
  if (maxTime > 0) limits.totalSeconds = static_cast<long>(std::ceil(std::min(maxTime, kLongestMaxTimeS)));
  return limits;
}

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

void WebDownload::setTargetFile(const QString& file) {
  keep(targetFile_, file, pathLengthError(QStringLiteral("TargetFile"), file));
}

void WebDownload::setURL(const QString& url) {
  keep(url_, url,
       url.size() > kMaxUrlChars
           ? QStringLiteral("URL is longer than %1 characters").arg(kMaxUrlChars)
           : QString());
}

void WebDownload::setUpLoadFile(const QString& file) {
  keep(upLoadFile_, file, pathLengthError(QStringLiteral("UpLoadFile"), file));
}

void WebDownload::setZielUpload(const QString& folder) {
  keep(zielUpload_, folder, pathLengthError(QStringLiteral("ZielUpload"), folder));
}

// A value that is too long clears the member instead of keeping the old one, so a later job cannot
// run with a stale path or address. The caller gets the reason as a D-Bus refusal and in
// errorTxt_.
void WebDownload::keep(QString& member, const QString& value, const QString& tooLong) {
  if (tooLong.isEmpty()) {
    member = value;
    return;
  }
  member.clear();
  errorTxt_ = tooLong;
  dbus::refuseValue(tooLong);
}

bool WebDownload::exist(const QString& Datei) const { return DateiExistiert(Datei); }

void WebDownload::Download() {
  if (busy()) {
    arm(Job::DownloadPending);
    return;
  }
  // Cleared before the start, so that a job noted while this one runs can be told apart in
  // finish().
  job_ = Job::Idle;
  running_ = std::make_unique<UrlDownload>(url_, targetFile_, settings_.maxDownloadBytes,
                                           downloadLimits(maxTime_));
  running_->start([this](const DownloadOutcome& outcome) { downloadFinished(outcome); });
}

void WebDownload::WebUpLoad() {
  if (busy()) {
    arm(Job::UploadPending);
    return;
  }
  job_ = Job::Idle;
  UploadRequest request{settings_.upload, upLoadFile_, zielUpload_};
  uploading_ = std::make_unique<UploadJob>(std::move(request), this, [this](const QString& error) {
    uploadFinished(error);
  });
}

void WebDownload::arm(Job job) {
  // There is room for one waiting job: a later request replaces an earlier one.
  job_ = job;
  timer_.start();
}

void WebDownload::onTick() {
  // The timer keeps ticking during a job, so a waiting one starts at a tick soon after the end.
  if (busy()) return;
  if (job_ == Job::DownloadPending) {
    Download();
  } else if (job_ == Job::UploadPending) {
    WebUpLoad();
  } else {
    timer_.stop();
  }
}

void WebDownload::downloadFinished(const DownloadOutcome& outcome) {
  // Releases the download inside its own callback, which UrlDownload allows, and before
  // InetDownload is emitted.
  running_.reset();
  finish(outcome.ok ? QString() : errorText(outcome));
}

void WebDownload::uploadFinished(const QString& error) {
  uploading_.reset();
  finish(error);
}

void WebDownload::finish(const QString& error) {
  errorTxt_ = error;
  // A job noted meanwhile still needs the timer.
  if (job_ == Job::Idle) timer_.stop();
  // The result is 1 for success and 2 for failure, told apart by the empty text; errorText() is
  // never empty.
  emit InetDownload(error.isEmpty() ? 1 : 2, static_cast<qint16>(target_));
}

}  // namespace korvian

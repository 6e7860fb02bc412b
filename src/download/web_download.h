#pragma once

#include "download/download_settings.h"
#include "download/upload_job.h"
#include "download/url_download.h"
#include "download/web_download_api.h"

#include <QTimer>

#include <memory>

namespace korvian {

// The download server's object: downloads URL to TargetFile and uploads UpLoadFile by FTP into
// ZielUpload on the configured upload server. Jobs run on the object's own 100 ms timer, one at
// a time, without blocking the process (an upload runs on a thread of its own). Every outcome
// arrives as InetDownload; releasing the object cancels its running job. MaxTime (seconds),
// when above 0, is the longest a download may take; otherwise the default limit holds. A URL
// over kMaxUrlChars or a path longer than the system takes is refused: ErrorTxt says why.
class WebDownload final : public WebDownloadApi {
  Q_OBJECT

 public:
  explicit WebDownload(DownloadSettings settings, QObject* parent = nullptr);
  ~WebDownload() override;

  quint8 Target() const override { return target_; }
  void setTarget(quint8 target) override { target_ = target; }
  QString TargetFile() const override { return targetFile_; }
  void setTargetFile(const QString& file) override;
  QString URL() const override { return url_; }
  void setURL(const QString& url) override;
  double MaxTime() const override { return maxTime_; }
  void setMaxTime(double seconds) override { maxTime_ = seconds; }
  QString UpLoadFile() const override { return upLoadFile_; }
  void setUpLoadFile(const QString& file) override;
  QString ZielUpload() const override { return zielUpload_; }
  void setZielUpload(const QString& folder) override;
  QString ErrorTxt() const override { return errorTxt_; }
  void setErrorTxt(const QString& text) override { errorTxt_ = text; }

  void StartDownload() override;
  void StartUpload() override;
  bool exist(const QString& Datei) const override;

  // Starts the download now (after a running one ends); InetDownload reports its end.
  void Download();
  // Starts the upload now (after a running job ends); InetDownload reports its end.
  void WebUpLoad();
  // Whether no job waits for its tick or runs.
  bool idle() const { return job_ == Job::Idle && !busy(); }

 private:
  enum class Job : quint8 { DownloadPending = 0, Idle = 1, UploadPending = 10 };

  void arm(Job job);
  void onTick();
  bool busy() const { return running_ || uploading_; }
  void downloadFinished(const DownloadOutcome& outcome);
  void uploadFinished(const QString& error);
  // Keeps value in member, or refuses it (the member emptied, the reason in ErrorTxt) when it is
  // longer than it can mean.
  void keep(QString& member, const QString& value, const QString& tooLong);
  // Keeps the job's error text and raises InetDownload.
  void finish(const QString& error);

  DownloadSettings settings_;
  quint8 target_ = 0;
  QString targetFile_;
  QString url_;
  double maxTime_ = 0;
  QString upLoadFile_;
  QString zielUpload_;
  QString errorTxt_;

  Job job_ = Job::Idle;
  QTimer timer_;
  std::unique_ptr<UrlDownload> running_;
  std::unique_ptr<UploadJob> uploading_;
};

}  // namespace korvian

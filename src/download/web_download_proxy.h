#pragma once

#include "download/web_download_api.h"
#include "platform/dbus/remote_object.h"

#include <QDBusConnection>

namespace korvian {

// A WebDownload object in the download server, reached over the session bus. Creating the proxy
// creates the object (starting the server when needed); destroying it releases the object. When
// the server cannot be reached, isValid() is false, reads answer empty and starts do nothing.
// When the server ends under a started job, the job fails: InetDownload(2, Target) with the
// reason in ErrorTxt. InetDownload arrives from the event loop, so a handler may delete the proxy.
class WebDownloadProxy final : public WebDownloadApi {
  Q_OBJECT

 public:
  explicit WebDownloadProxy(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);

  bool isValid() const { return remote_.isValid(); }
  const QString& lastError() const { return remote_.lastError(); }

  quint8 Target() const override;
  void setTarget(quint8 target) override;
  QString TargetFile() const override;
  void setTargetFile(const QString& file) override;
  QString URL() const override;
  void setURL(const QString& url) override;
  double MaxTime() const override;
  void setMaxTime(double seconds) override;
  QString UpLoadFile() const override;
  void setUpLoadFile(const QString& file) override;
  QString ZielUpload() const override;
  void setZielUpload(const QString& folder) override;
  QString ErrorTxt() const override;
  void setErrorTxt(const QString& text) override;

  void StartDownload() override;
  void StartUpload() override;
  bool exist(const QString& Datei) const override;

 private slots:
  void relayInetDownload(quint8 Ergebnis, qint16 Ziel);

 private:
  QString text(const char* property) const;
  void serverGone();

  dbus::RemoteObject remote_;
  quint8 target_ = 0;  // the Target this client set, for the failure of a server that ended
  bool jobStarted_ = false;
};

}  // namespace korvian

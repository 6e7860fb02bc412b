#pragma once

#include "download/web_download_api.h"
#include "platform/dbus/remote_members.h"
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

  KORVIAN_REMOTE_PROPERTY(quint8, Target)
  KORVIAN_REMOTE_PROPERTY(QString, TargetFile)
  KORVIAN_REMOTE_PROPERTY(QString, URL)
  KORVIAN_REMOTE_PROPERTY(double, MaxTime)
  KORVIAN_REMOTE_PROPERTY(QString, UpLoadFile)
  KORVIAN_REMOTE_PROPERTY(QString, ZielUpload)
  KORVIAN_REMOTE_SETTER(QString, ErrorTxt)
  QString ErrorTxt() const override;

  void StartDownload() override;
  void StartUpload() override;
  bool exist(const QString& Datei) const override;

 private slots:
  void relayInetDownload(quint8 Ergebnis, qint16 Ziel);

 private:
  void jobStarted(bool started);
  void serverGone();

  dbus::RemoteObject remote_;
  bool jobStarted_ = false;
  quint8 jobTarget_ = 0;  // the Target of the started job, for its failure when the server ends
};

}  // namespace korvian

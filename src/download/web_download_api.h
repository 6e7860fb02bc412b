#pragma once

#include <QObject>
#include <QString>

namespace korvian {

// The longest URL a download object takes: longer than web servers take in a request line.
inline constexpr qsizetype kMaxUrlChars = 8192;

// The interface of a download object: the server class WebDownload and the client proxy
// WebDownloadProxy both offer it, so callers and their tests can use either.
//
// A caller fills the fields, calls StartDownload or StartUpload (both return at once) and learns
// the outcome from InetDownload: Ergebnis 1 done, 2 failed (reason in ErrorTxt); Ziel is the
// caller's Target tag.
//
// This class is also the D-Bus interface of the download server: its properties, public slots
// and signal are what the server exports (platform/dbus/server_host.h), and the proxy forwards
// the same members.
class WebDownloadApi : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Fetchling.WebDownload")
  Q_PROPERTY(quint8 Target READ Target WRITE setTarget)
  Q_PROPERTY(QString TargetFile READ TargetFile WRITE setTargetFile)
  Q_PROPERTY(QString URL READ URL WRITE setURL)
  Q_PROPERTY(double MaxTime READ MaxTime WRITE setMaxTime)
  Q_PROPERTY(QString UpLoadFile READ UpLoadFile WRITE setUpLoadFile)
  Q_PROPERTY(QString ZielUpload READ ZielUpload WRITE setZielUpload)
  Q_PROPERTY(QString ErrorTxt READ ErrorTxt WRITE setErrorTxt)

 public:
  using QObject::QObject;

  virtual quint8 Target() const = 0;
  virtual void setTarget(quint8 target) = 0;
  virtual QString TargetFile() const = 0;
  virtual void setTargetFile(const QString& file) = 0;
  virtual QString URL() const = 0;
  virtual void setURL(const QString& url) = 0;
  // Stored only; nothing reads it.
  virtual double MaxTime() const = 0;
  virtual void setMaxTime(double seconds) = 0;
  virtual QString UpLoadFile() const = 0;
  virtual void setUpLoadFile(const QString& file) = 0;
  // Remote folder of an upload, without the final "/".
  virtual QString ZielUpload() const = 0;
  virtual void setZielUpload(const QString& folder) = 0;
  // Why the last job failed; empty after a success.
  virtual QString ErrorTxt() const = 0;
  virtual void setErrorTxt(const QString& text) = 0;

 public slots:
  // Arm the object's job for its next timer tick (about 100 ms); a second start before that
  // tick replaces the pending job.
  virtual void StartDownload() = 0;
  virtual void StartUpload() = 0;
  // True when the file exists; an empty file whose path holds a "." counts as missing.
  virtual bool exist(const QString& Datei) const = 0;

 signals:
  void InetDownload(quint8 Ergebnis, qint16 Ziel);
};

}  // namespace korvian

/*
 * Puts a WebDownload on D-Bus by handing property reads, writes and slot calls straight to it; the
 * adaptor keeps no values of its own. Outcomes travel the other way: the object's InetDownload is
 * relayed through the adaptor's signal of the same signature. Because calls act on the object
 * directly, a client that reads ErrorTxt after a job sees the object's current text.
 */
#pragma once

#include "download/web_download.h"

#include <QDBusAbstractAdaptor>

namespace korvian {

// Exports the members of a WebDownload that clients use, under their own names; InetDownload
// is relayed as a signal on the object's path.
class WebDownloadAdaptor : public QDBusAbstractAdaptor {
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
  explicit WebDownloadAdaptor(WebDownload* download);

  quint8 Target() const { return download_->Target(); }
  void setTarget(quint8 target) { download_->setTarget(target); }
  QString TargetFile() const { return download_->TargetFile(); }
  void setTargetFile(const QString& file) { download_->setTargetFile(file); }
  QString URL() const { return download_->URL(); }
  void setURL(const QString& url) { download_->setURL(url); }
  double MaxTime() const { return download_->MaxTime(); }
  void setMaxTime(double seconds) { download_->setMaxTime(seconds); }
  QString UpLoadFile() const { return download_->UpLoadFile(); }
  void setUpLoadFile(const QString& file) { download_->setUpLoadFile(file); }
  QString ZielUpload() const { return download_->ZielUpload(); }
  void setZielUpload(const QString& folder) { download_->setZielUpload(folder); }
  QString ErrorTxt() const { return download_->ErrorTxt(); }
  void setErrorTxt(const QString& text) { download_->setErrorTxt(text); }

 public slots:
  void StartDownload() { download_->StartDownload(); }
  void StartUpload() { download_->StartUpload(); }
  bool exist(const QString& Datei) const { return download_->exist(Datei); }

 signals:
  // Must keep the same name and parameter types as the object's signal, since automatic relaying
  // pairs the two by signature.
  void InetDownload(quint8 Ergebnis, qint16 Ziel);

 private:
  // Not owned: this object is also the adaptor's QObject parent and deletes the adaptor with
  // itself.
  WebDownload* download_;
};

}  // namespace korvian

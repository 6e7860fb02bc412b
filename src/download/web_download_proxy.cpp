#include "download/web_download_proxy.h"

#include "download/fetchling_names.h"

#include <QTimer>

namespace korvian {

WebDownloadProxy::WebDownloadProxy(const QDBusConnection& bus, QObject* parent)
    : WebDownloadApi(parent),
      remote_(bus, QString::fromLatin1(kFetchlingService), QStringLiteral("WebDownload"),
              QString::fromLatin1(kWebDownloadInterface)) {
  remote_.connectSignal(QStringLiteral("InetDownload"), this,
                        SLOT(relayInetDownload(quint8, qint16)));
  remote_.onServerGone([this] { serverGone(); });
}

quint8 WebDownloadProxy::Target() const {
  return static_cast<quint8>(remote_.property(QStringLiteral("Target")).toUInt());
}
void WebDownloadProxy::setTarget(quint8 target) {
  target_ = target;
  remote_.setProperty(QStringLiteral("Target"), QVariant::fromValue(target));
}
QString WebDownloadProxy::TargetFile() const { return text("TargetFile"); }
void WebDownloadProxy::setTargetFile(const QString& file) {
  remote_.setProperty(QStringLiteral("TargetFile"), file);
}
QString WebDownloadProxy::URL() const { return text("URL"); }
void WebDownloadProxy::setURL(const QString& url) {
  remote_.setProperty(QStringLiteral("URL"), url);
}
double WebDownloadProxy::MaxTime() const {
  return remote_.property(QStringLiteral("MaxTime")).toDouble();
}
void WebDownloadProxy::setMaxTime(double seconds) {
  remote_.setProperty(QStringLiteral("MaxTime"), seconds);
}
QString WebDownloadProxy::UpLoadFile() const { return text("UpLoadFile"); }
void WebDownloadProxy::setUpLoadFile(const QString& file) {
  remote_.setProperty(QStringLiteral("UpLoadFile"), file);
}
QString WebDownloadProxy::ZielUpload() const { return text("ZielUpload"); }
void WebDownloadProxy::setZielUpload(const QString& folder) {
  remote_.setProperty(QStringLiteral("ZielUpload"), folder);
}
QString WebDownloadProxy::ErrorTxt() const {
  return remote_.isValid() ? text("ErrorTxt") : remote_.lastError();
}
void WebDownloadProxy::setErrorTxt(const QString& text) {
  remote_.setProperty(QStringLiteral("ErrorTxt"), text);
}

void WebDownloadProxy::StartDownload() {
  jobStarted_ |= remote_.call(QStringLiteral("StartDownload")).type() == QDBusMessage::ReplyMessage;
}

void WebDownloadProxy::StartUpload() {
  jobStarted_ |= remote_.call(QStringLiteral("StartUpload")).type() == QDBusMessage::ReplyMessage;
}

bool WebDownloadProxy::exist(const QString& Datei) const {
  const QDBusMessage reply = remote_.call(QStringLiteral("exist"), {Datei});
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().constFirst().toBool();
}

void WebDownloadProxy::relayInetDownload(quint8 Ergebnis, qint16 Ziel) {
  QTimer::singleShot(0, this, [this, Ergebnis, Ziel] {
    jobStarted_ = false;
    emit InetDownload(Ergebnis, Ziel);
  });
}

void WebDownloadProxy::serverGone() {
  if (!std::exchange(jobStarted_, false)) return;
  emit InetDownload(2, target_);
}

QString WebDownloadProxy::text(const char* property) const {
  return remote_.property(QString::fromLatin1(property)).toString();
}

}  // namespace korvian

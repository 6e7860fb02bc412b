/*
 * Passes starts and queries to the server's object and turns the loss of the server into a failed
 * job. A start that got through is marked together with its Target; a relayed outcome clears the
 * mark, and serverGone reports a failure only while it is set.
 */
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

// A read that fails is an error.
QString WebDownloadProxy::ErrorTxt() const { return remote_.readErrorText(QStringLiteral("ErrorTxt")); }

void WebDownloadProxy::StartDownload() {
  jobStarted(remote_.invoke(&WebDownloadApi::StartDownload, __func__));
}

void WebDownloadProxy::StartUpload() {
  jobStarted(remote_.invoke(&WebDownloadApi::StartUpload, __func__));
}

bool WebDownloadProxy::exist(const QString& Datei) const {
  return remote_.invoke(&WebDownloadApi::exist, __func__, Datei);
}

void WebDownloadProxy::relayInetDownload(quint8 Ergebnis, qint16 Ziel) {
  QTimer::singleShot(0, this, [this, Ergebnis, Ziel] {
    jobStarted_ = false;
    emit InetDownload(Ergebnis, Ziel);
  });
}

void WebDownloadProxy::jobStarted(bool started) {
  if (!started) return;
  jobStarted_ = true;
  // Read while the server still answers; serverGone could no longer ask for it.
  jobTarget_ = Target();
}

void WebDownloadProxy::serverGone() {
  // The mark is cleared before the signal, so a lost server fails a job only once.
  if (!std::exchange(jobStarted_, false)) return;
  emit InetDownload(2, jobTarget_);
}

}  // namespace korvian

// fetchling: the download server. Started by D-Bus activation as org.korvian.Fetchling; ends
// as soon as its last object is released or its last client has left.

#include "download/download_settings.h"
#include "download/fetchling_names.h"
#include "download/web_download.h"
#include "platform/dbus/server_host.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("fetchling"));

  korvian::dbus::ServerHost host(korvian::dbus::serverBus(),
                                 QString::fromLatin1(korvian::kFetchlingService));
  host.addClass(QStringLiteral("WebDownload"), [] {
    return std::make_unique<korvian::WebDownload>(korvian::readDownloadSettings());
  });
  QObject::connect(&host, &korvian::dbus::ServerHost::idle, &host,
                   &korvian::dbus::ServerHost::retire);
  QObject::connect(&host, &korvian::dbus::ServerHost::retired, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  QObject::connect(&host, &korvian::dbus::ServerHost::busLost, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  QString error;
  if (!host.start(&error)) {
    qCritical("fetchling: %s", qPrintable(error));
    return 1;
  }
  return app.exec();
}

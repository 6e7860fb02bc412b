// fetchling: the download server. Started by D-Bus activation as org.korvian.Fetchling; ends
// as soon as its last object is released or its last client has left.

#include "download/download_settings.h"
#include "download/fetchling_names.h"
#include "download/web_download.h"
#include "platform/dbus/server_process.h"

namespace {

void addClasses(korvian::dbus::ServerHost& host) {
  host.addClass(QStringLiteral("WebDownload"), [] {
    return std::make_unique<korvian::WebDownload>(korvian::readDownloadSettings());
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace korvian;
  return dbus::runServerProcess(argc, argv, QStringLiteral("fetchling"),
                                QString::fromLatin1(kFetchlingService), addClasses);
}

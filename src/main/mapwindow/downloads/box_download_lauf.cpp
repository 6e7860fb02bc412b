/*
 * Carries a box download through its two stages, the transfer and then the import, reporting to
 * the window and the notices on the way. starten() binds the event slot and requests the file,
 * EventDownload_InetDownload() hands the finished file to the map server, and WorkEnde() records
 * the map. The flags laedt_ and importiert_ mark the stage, and events that arrive outside their
 * stage are ignored by them. ImportDatei_ carries the name from the start to the recording, so it
 * is cleared only when the run is over.
 */
#include "main/mapwindow/downloads/box_download_lauf.h"

#include "common/geo/osm_map_descriptor.h"
#include "main/mapwindow/downloads/box_download.h"
#include "main/shell/internet/internet_transfers.h"
#include "main/shell/notices/notice_sink.h"
#include "mapserver/core/client/import_end_text.h"
#include "mapserver/core/client/osm_data_proxy.h"

#include <QDir>

namespace korvian {
namespace {

constexpr int kHinweisSekunden = 120;
constexpr auto kDownloadFehler = "OSM - Download error - Test smaller map";

}  // namespace

BoxDownload::BoxDownload(InternetTransfers& transfers, QString programmOrdner, BoxDownloadFenster& fenster,
                         NoticeSink& notices, const Clock& clock, QLocale locale)
    : transfers_(transfers),
      programmOrdner_(std::move(programmOrdner)),
      fenster_(fenster),
      notices_(notices),
      clock_(clock),
      locale_(std::move(locale)) {}

void BoxDownload::setzeServer(OSMDataApi* server) {
  // Without this, the former server's signals would still reach this object and could end an
  // import that runs on the new one.
  if (server_) disconnect(server_, nullptr, this, nullptr);
  server_ = server;
  if (!server_) return;
  connect(server_, &OSMDataApi::WorkEnde, this, &BoxDownload::WorkEnde);
  // The signal serverLost is connected through the proxy type; for another OSMDataApi object only
  // WorkEnde is heard.
  if (auto* proxy = qobject_cast<OSMDataProxy*>(server_.data())) {
    connect(proxy, &OSMDataProxy::serverLost, this, &BoxDownload::serverVerloren);
  }
}

// Stands in for WorkEnde() when the server goes away during an import: clearing importiert_ makes
// a late WorkEnde() return at once, so importEndet() isn't called twice.
void BoxDownload::serverVerloren() {
  if (!importiert_) return;
  // The import ends as failed with the map server.
  importiert_ = false;
  notices_.Hinweis(QStringLiteral("OSM Import - ") + (server_ ? server_->LastError() : QString()), 3, true,
                   kHinweisSekunden);
  ImportDatei_.clear();
  fenster_.importEndet();
}

QString BoxDownload::zielDatei() const {
  return QDir(programmOrdner_).filePath(QStringLiteral("Maps/OSM/Feedgate.xml"));
}

// The redraw timer is off while the download is being set up, and both ways out switch it on
// again.
bool BoxDownload::starten(const SichtBoxRec& box, const QString& server) {
  fenster_.redrawTimerSchalten(false);
  if (boxZuGross(box)) {
    fenster_.zuGross();
    fenster_.redrawTimerSchalten(true);
    return false;
  }
  QDir().mkpath(QFileInfo(zielDatei()).path());
  // Bound before the request, so that the end of the download has a receiver. If binding fails,
  // the request isn't made.
  const bool gebunden = transfers_.bindEventDownload(
      DownloadSlot::EventDownload, [this](quint8 e, qint16 z) { EventDownload_InetDownload(e, z); });
  const bool gestartet = gebunden && transfers_.InternetDownload(xapiAdresse(server, box), zielDatei(), true, kZiel);
  if (gestartet) {
    laedt_ = true;
    fenster_.downloadKnopf(false);
    fenster_.setzeOSMStatus(QStringLiteral("Download OSM Data - Please wait... #3\nOpenstreetmap Data under Open "
                                           "Database License"));
    notices_.Hinweis(QStringLiteral("Start Download from OSM"), 0, true, kHinweisSekunden);
    ImportDatei_ = boxName(box, locale_);
  } else {
    // Released only if this call bound the slot; otherwise it isn't this object's to free.
    if (gebunden) transfers_.releaseEventDownload(DownloadSlot::EventDownload);
    fenster_.setzeOSMStatus(QStringLiteral("Error Download OSM Data - Please run Setup again."));
    notices_.Hinweis(QStringLiteral("Error Download from OSM"), 0, true, kHinweisSekunden);
  }
  fenster_.redrawTimerSchalten(true);
  return gestartet;
}

void BoxDownload::abbrechen() {
  if (!laedt_) return;
  // Cleared first, so an end reported later is dropped by the check in
  // EventDownload_InetDownload().
  laedt_ = false;
  if (server_) server_->setStatusTxt(QString());
  transfers_.releaseEventDownload(DownloadSlot::EventDownload);
  ImportDatei_.clear();
  fenster_.downloadKnopf(true);
}

void BoxDownload::EventDownload_InetDownload(quint8 Ergebnis, qint16 Ziel) {
  transfers_.releaseEventDownload(DownloadSlot::EventDownload);
  if (!laedt_) return;
  laedt_ = false;
  // Without a map server, even a successful download takes the error branch below, because nothing
  // could import the file.
  if (Ziel == kZiel && Ergebnis == 1 && server_) {
    server_->setStatusTxt(QStringLiteral("Start OSM Import"));
    fenster_.redrawTimerSchalten(true);
    fenster_.importBeginnt();
    // Set before StartImport(), since WorkEnde() ignores an end that comes while the flag is
    // false.
    importiert_ = true;
    // The window's object is read-only, which would cancel the import at once.
    server_->setReadOnly(false);
    server_->StartImport(zielDatei());
  } else if (Ziel == kZiel) {
    notices_.Hinweis(QString::fromLatin1(kDownloadFehler), 3, true, kHinweisSekunden);
    // The error text is set, drawn once and removed again, so later drawings no longer get it from
    // the server.
    if (server_) server_->setStatusTxt(QString::fromLatin1(kDownloadFehler));
    fenster_.einmalZeichnen();
    if (server_) server_->setStatusTxt(QString());
    ImportDatei_.clear();
  }
  fenster_.downloadKnopf(true);
}

void BoxDownload::WorkEnde(quint8 Ergebnis, const QString& Text) {
  if (Ergebnis != 2 || !importiert_ || !server_) return;
  importiert_ = false;
  server_->setReadOnly(true);
  // Success is judged by the text delivered with the signal, not by LastError(), which another
  // call may have emptied by now.
  if (importFailure(Text).isEmpty()) {
    const QString zeile = OSMMapsSave(QDir(programmOrdner_).filePath(QStringLiteral("Maps/OSM")), ImportDatei_,
                                      clock_.now().date());
    // An empty line means there is no entry to add to the list.
    if (!zeile.isEmpty()) fenster_.installierteKarte(zeile);
  }
  ImportDatei_.clear();
  fenster_.importEndet();
}

}  // namespace korvian

/*
 * Runs BoxDownload against real download and map server proxies on a private D-Bus session, with a
 * local HTTP server giving the map data. The window and the notices are replaced by recorders, so
 * a test reads the course of a run from their lists. starten() returns before the data has
 * arrived; the tests therefore wait for an entry such as "ende" before they check results. Program
 * folder, web folder and registry store are temporary and belong to a single test.
 */
#include "common/files/ini_file.h"
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "download/testing/local_servers.h"
#include "download/web_download_proxy.h"
#include "main/mapwindow/downloads/box_download.h"
#include "main/mapwindow/downloads/box_download_lauf.h"
#include "main/shell/internet/internet_transfers.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/testing/recording_prompts.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "mapserver/import/testing/poi_definitions.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/settings/registry.h"
#include "main/mapwindow/testing/sicht_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace korvian {
namespace {

// The calls the download makes on the window, one text each.
class FensterProtokoll final : public BoxDownloadFenster {
 public:
  // Keeps just the latest state, so a true after starten() shows that the timer is on again but
  // not that it was off in between.
  void redrawTimerSchalten(bool an) override { redraw = an; }
  void setzeOSMStatus(const QString& text) override { status = text; }
  void downloadKnopf(bool an) override { knopf = an; }
  void importBeginnt() override { aufrufe.append(QStringLiteral("import")); }
  void importEndet() override { aufrufe.append(QStringLiteral("ende")); }
  // Takes the server's status text at the moment of drawing, because the download clears that text
  // right afterwards.
  void einmalZeichnen() override { aufrufe.append(QStringLiteral("zeichnen:") + serverStatus()); }
  void installierteKarte(const QString& zeile) override { aufrufe.append(QStringLiteral("liste:") + zeile); }
  void zuGross() override { aufrufe.append(QStringLiteral("zu gross")); }

  // Gives an empty text until the fixture connects it to the map server.
  std::function<QString()> serverStatus = [] { return QString(); };
  bool redraw = true;
  bool knopf = true;
  QString status;
  QStringList aufrufe;
};

class Hinweise final : public NoticeSink {
 public:
  // Stores text and category as one entry, such as "Start Download from OSM|0"; the other two
  // arguments aren't recorded.
  void Hinweis(const QString& text, int kat, bool, int) override { liste.append(text + QLatin1Char('|') + QString::number(kat)); }
  QStringList liste;
};

using testing::box;

// The box download with the download server and the map server on a private bus, the map-data
// server a local one, under a German locale.
class BoxDownloadLaufTest : public testing::WidgetApplicationFirst, public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    mapserver::testing::MakePoiDefinitions(programm_.path());
    for (const char* unter : {"Maps/OSM/Updates", "Data/Debug"}) QDir(programm_.path()).mkpath(QString::fromLatin1(unter));
    osm_ = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("karten")));
    ASSERT_TRUE(osm_->isValid());
    osm_->setAktDir(programm_.path());
    osm_->setImportLang(QStringLiteral("de"));
    // Starts in the state of the window's object. BoxDownload lifts it for an import, so finding
    // it set at the end proves that it was restored.
    osm_->setReadOnly(true);
    lauf_.setzeServer(osm_.get());
    fenster_.serverStatus = [this] { return osm_->StatusTxt(); };
  }

  // Serves Monaco under the map-data server's path.
  void monacoAnbieten() {
    // The unpacked map is stored as a plain file named api/xapi_meta, the path in the request
    // address. The file is the same for any box; the requested box can be seen only in the request
    // log.
    const QString gepackt = testing::sharedDataPath(QStringLiteral("osm/monaco.osm.gz"));
    ASSERT_TRUE(QFile::exists(gepackt)) << gepackt.toStdString();
    QDir(www_.path()).mkpath(QStringLiteral("api"));
    QProcess entpacken;
    entpacken.setStandardOutputFile(QDir(www_.path()).filePath(QStringLiteral("api/xapi_meta")));
    entpacken.start(QStringLiteral("gunzip"), {QStringLiteral("-c"), gepackt});
    ASSERT_TRUE(entpacken.waitForFinished(testing::eventWaitMs()));
    starteServer();
  }
  // Called without monacoAnbieten(), it serves a folder without map data, so a request for the box
  // finds nothing.
  void starteServer() {
    http_ = testing::LocalServer::http(www_.path(), QDir(www_.path()).filePath(QStringLiteral("anfragen.log")));
    ASSERT_TRUE(http_->isRunning()) << http_->error().toStdString();
  }
  // Drops the last character, the slash, because xapiAdresse() adds a path that begins with one.
  QString server() const { return http_->url(QString()).chopped(1); }
  // One entry per logged request; a log that can't be opened counts as no requests.
  QStringList anfragen() const {
    QFile f(QDir(www_.path()).filePath(QStringLiteral("anfragen.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       : QStringList();
  }

  QTemporaryDir programm_, www_, store_;
  // Points the registry at the temporary store for as long as it lives, so it has to be declared
  // after store_.
  Registry::ScopedStoreFolder speicher_{store_.path()};
  // Declared before the proxies and transfers that connect to it, and so destroyed after them.
  dbus::testing::PrivateSessionBus bus_;
  std::unique_ptr<testing::LocalServer> http_;
  testing::RecordingPrompts prompts_;
  // The factory gives a proxy on a connection of its own, or null when the download server can't
  // be reached.
  InternetTransfers transfers_{[this]() -> std::unique_ptr<WebDownloadApi> {
                                 auto proxy = std::make_unique<WebDownloadProxy>(bus_.connect(QStringLiteral("korvian")));
                                 if (!proxy->isValid()) return nullptr;
                                 return proxy;
                               },
                               prompts_, [] { return false; }};
  std::unique_ptr<OSMDataProxy> osm_;
  FensterProtokoll fenster_;
  Hinweise hinweise_;
  // The date reappears in the list entry as "13.12.2026".
  ManualClock clock_{QDateTime(QDate(2026, 12, 13), QTime(12, 0))};
  // Holds references to the transfers, window, notices and clock above, so it is declared last and
  // destroyed first.
  BoxDownload lauf_{transfers_, programm_.path(), fenster_, hinweise_, clock_, QLocale(QLocale::German, QLocale::Germany)};
};

TEST_F(BoxDownloadLaufTest, TheBoxIsDownloadedImportedAndRecorded) {
  KORVIAN_NEED_SHARED_DATA("osm/monaco.osm.gz");
  // A failed ASSERT inside the helper ends only the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(monacoAnbieten());
  // German is the default just while starten() builds the address, to show that the bbox keeps its
  // decimal points. It is reset before the first ASSERT that could leave the test.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const bool gestartet = lauf_.starten(box(7.41, 43.74, 0.02, 0.015), server());
  QLocale::setDefault(QLocale::c());
  ASSERT_TRUE(gestartet);
  EXPECT_FALSE(fenster_.knopf);
  EXPECT_TRUE(fenster_.redraw);
  EXPECT_TRUE(fenster_.status.startsWith(QStringLiteral("Download OSM Data - Please wait...")));
  EXPECT_EQ(hinweise_.liste, QStringList{QStringLiteral("Start Download from OSM|0")});
  EXPECT_EQ(lauf_.ImportDatei(), QStringLiteral("Box 07,4_43,7.dwl"));
  ASSERT_TRUE(testing::waitUntil([this] { return fenster_.aufrufe.contains(QStringLiteral("ende")); },
                                 testing::longWorkWaitMs()));
  // Decoded first, as brackets and other signs may travel percent-encoded. The box starts at 7.41
  // / 43.74, so the right edge is 7.41 + 0.02 = 7.43 and the bottom 43.74 - 0.015 = 43.725.
  EXPECT_EQ(QUrl::fromPercentEncoding(anfragen().value(0).toUtf8()),
            QStringLiteral("/api/xapi_meta?*[bbox=7.41,43.725,7.43,43.74]"));
  // The order counts: the map joins the list before the window is told that the import has ended.
  EXPECT_EQ(fenster_.aufrufe, (QStringList{QStringLiteral("import"), QStringLiteral("liste:13.12.2026 - Box 07,4_43,7 (Download)"),
                                           QStringLiteral("ende")}));
  const QString dat = QDir(programm_.path()).filePath(QStringLiteral("Maps/OSM/Box 07,4_43,7.dat"));
  EXPECT_EQ(SystemAPI::INILesen(dat, QStringLiteral("OSMMap"), QStringLiteral("Import")), QStringLiteral("Download"));
  EXPECT_EQ(SystemAPI::INILesen(dat, QStringLiteral("OSMMap"), QStringLiteral("Name")), QStringLiteral("Box 07,4_43,7"));
  EXPECT_TRUE(fenster_.knopf);
  EXPECT_TRUE(osm_->ReadOnly());
  EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload), nullptr);
}

TEST_F(BoxDownloadLaufTest, HalfADegreeIsRefusedWithoutDownload) {
  ASSERT_NO_FATAL_FAILURE(starteServer());
  EXPECT_FALSE(lauf_.starten(box(7.41, 43.74, 0.5, 0.1), server()));
  EXPECT_EQ(fenster_.aufrufe, QStringList{QStringLiteral("zu gross")});
  EXPECT_TRUE(fenster_.redraw);
  EXPECT_TRUE(anfragen().isEmpty());
  EXPECT_TRUE(lauf_.ImportDatei().isEmpty());
}

// The start succeeds, since the failure shows only when the answer is missing. The recorder must
// see the error text during the single drawing, and the server's status must be empty afterwards.
// Neither "import" nor "ende" appears, because no import began.
TEST_F(BoxDownloadLaufTest, AMissingAnswerIsADownloadError) {
  ASSERT_NO_FATAL_FAILURE(starteServer());
  ASSERT_TRUE(lauf_.starten(box(7.41, 43.74, 0.02, 0.015), server()));
  ASSERT_TRUE(testing::waitUntil([this] { return !fenster_.aufrufe.isEmpty(); }));
  EXPECT_EQ(fenster_.aufrufe, QStringList{QStringLiteral("zeichnen:OSM - Download error - Test smaller map")});
  EXPECT_EQ(hinweise_.liste.last(), QStringLiteral("OSM - Download error - Test smaller map|3"));
  EXPECT_EQ(osm_->StatusTxt(), QString());
  EXPECT_TRUE(fenster_.knopf);
  EXPECT_FALSE(QFile::exists(QDir(programm_.path()).filePath(QStringLiteral("Maps/OSM/Box 07,4_43,7.dat"))));
}

// An answer that is no map: its import fails and nothing is recorded, also when a call since the
// import's end has emptied the map server's LastError before the download heard the end.
TEST_F(BoxDownloadLaufTest, AnAnswerThatIsNoMapIsNotRecorded) {
  QDir(www_.path()).mkpath(QStringLiteral("api"));
  ASSERT_TRUE(testing::writeFile(QDir(www_.path()).filePath(QStringLiteral("api/xapi_meta")), "Einkaufsliste: Brot, Milch\n"));
  ASSERT_NO_FATAL_FAILURE(starteServer());
  // Qt calls slots in the order they were connected. Detaching the download, connecting the lambda
  // and attaching the download again makes the lambda run first, so LastError is already empty
  // when BoxDownload hears the end.
  lauf_.setzeServer(nullptr);
  QObject::connect(osm_.get(), &OSMDataApi::WorkEnde, [this](quint8 code, const QString&) {
    if (code == 2) osm_->setLastError(QString());
  });
  lauf_.setzeServer(osm_.get());
  ASSERT_TRUE(lauf_.starten(box(7.41, 43.74, 0.02, 0.015), server()));
  ASSERT_TRUE(testing::waitUntil([this] { return fenster_.aufrufe.contains(QStringLiteral("ende")); },
                                 testing::ceilingMs(60000)))
      << fenster_.aufrufe.join(u'|').toStdString();
  // The import was started and ended, but there is no "liste:" entry between the two.
  EXPECT_EQ(fenster_.aufrufe.join(u'|').toStdString(), "import|ende");
  EXPECT_FALSE(QFile::exists(QDir(programm_.path()).filePath(QStringLiteral("Maps/OSM/Box 07,4_43,7.dat"))));
  EXPECT_TRUE(fenster_.knopf);
}

TEST_F(BoxDownloadLaufTest, EscCancelsTheDownload) {
  KORVIAN_NEED_SHARED_DATA("osm/monaco.osm.gz");
  // Real map data is offered, so a download that wasn't dropped would lead to an import and show
  // up in the recorder.
  ASSERT_NO_FATAL_FAILURE(monacoAnbieten());
  ASSERT_TRUE(lauf_.starten(box(7.41, 43.74, 0.02, 0.015), server()));
  lauf_.abbrechen();
  EXPECT_TRUE(fenster_.knopf);
  EXPECT_FALSE(lauf_.laedt());
  EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload), nullptr);
  // Nothing is imported afterwards.
  ASSERT_FALSE(testing::waitUntil([this] { return !fenster_.aufrufe.isEmpty(); }, 3000));
}

TEST_F(BoxDownloadLaufTest, AnAddressThatCannotBeReachedIsNoStart) {
  // Without a scheme the address becomes "nichts/api/xapi_meta?...", and the request is turned
  // down at once. starten() itself returns false, with nothing to wait for, and the button was
  // never switched off.
  EXPECT_FALSE(lauf_.starten(box(7.41, 43.74, 0.02, 0.015), QStringLiteral("nichts")));
  EXPECT_EQ(fenster_.status, QStringLiteral("Error Download OSM Data - Please run Setup again."));
  EXPECT_EQ(hinweise_.liste, QStringList{QStringLiteral("Error Download from OSM|0")});
  EXPECT_TRUE(fenster_.knopf);
}

}  // namespace
}  // namespace korvian

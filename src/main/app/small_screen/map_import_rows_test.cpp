// The map import on the car-PC screens, driven as a user does: "Karte > Import..." opens the map
// window on its map page, "Durchsuchen..." picks a packed extract, the line under the import row
// shows the running import's progress and at its end what it imported, and the installed maps
// name the map after the file without both its endings. A file that is no extract ends with its
// error instead of a success line, and so does a Garmin map, which is neither an extract nor a
// picture to calibrate. A map server that ends during an import ends it as failed, and the next
// file starts the server anew; one cut off from the bus during an import goes on with it. Then a
// route on the imported map and its lines.

#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "common/testing/whole_captions.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/file_dialog_answer.h"
#include "common/geo/osm_map_descriptor.h"
#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/testing/osm_karte_fuellen.h"
#include "main/gps/testing/drive_log.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "mapserver/core/client/geoloom_names.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/stream/compressed_file_reader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

// A step of an import, or a route searched on the imported map: a step that shows no new text
// for this long is taken as hung.
int importWaitMs() { return testing::ceilingMs(40000); }
constexpr int kFolgeTicksMs = 3500;    // more than one follow tick outside the full view

// A shared extract packed again with gzip, as a user downloads one: `<name>.osm.gz`.
bool alsGzip(const QString& von, const QString& nach) {
  CompressedFileReader leser;
  if (!leser.open(von)) return false;
  gzFile aus = gzopen(QFile::encodeName(nach).constData(), "wb1");
  if (aus == nullptr) return false;
  std::vector<char> puffer(std::size_t{1} << 16);
  qint64 gelesen = 0;
  bool geschrieben = true;
  while ((gelesen = leser.read(puffer.data(), static_cast<qint64>(puffer.size()))) > 0) {
    geschrieben = geschrieben && gzwrite(aus, puffer.data(), static_cast<unsigned>(gelesen)) == gelesen;
  }
  return gzclose(aus) == Z_OK && geschrieben && gelesen == 0;
}

// While an import runs the window's loop is often inside a call to the map server: the texts a
// label showed are taken as it paints them, the first progress figure also on a screenshot.
class GemalteTexte final : public QObject {
 public:
  GemalteTexte(QLabel& zeile, std::function<void()> ersteFigur) : zeile_(&zeile), ersteFigur_(std::move(ersteFigur)) {
    zeile.installEventFilter(this);
  }
  ~GemalteTexte() override {
    if (!zeile_.isNull()) zeile_->removeEventFilter(this);
  }
  const QStringList& texte() const { return texte_; }

  static bool zeigtFigur(const QString& text) {
    static const QRegularExpression figur(QStringLiteral("\\n.*(\\d+/\\d+[ \\x{00A0}]Cities|\\d+%|\\d+ of \\d+)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return text.startsWith(QStringLiteral("Import l\u00E4uft: ")) && figur.match(text).hasMatch();
  }

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override {
    if (objekt != zeile_ || ereignis->type() != QEvent::Paint) return false;
    const QString text = zeile_->text();
    if (!texte_.isEmpty() && texte_.last() == text) return false;
    texte_ << text;
    if (zeigtFigur(text) && !geschossen_) {
      geschossen_ = true;
      QTimer::singleShot(0, zeile_, ersteFigur_);
    }
    return false;
  }

 private:
  QPointer<QLabel> zeile_;
  std::function<void()> ersteFigur_;
  QStringList texte_;
  bool geschossen_ = false;
};

class MapImportRows : public testing::SmallScreenProgram {
 protected:
  MapImportRows() : SmallScreenProgram(QStringLiteral("map_import/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
  }

  // Chooses "Import..." in the map menu and runs `during` on the map window once the window
  // manager placed it (inside the window's own modal loop), then closes it.
  void inImportWindow(GPSWindow& window, const std::function<void(Zielfenster&)>& during) {
    for (QWidget* shown : testing::visibleWindows()) {
      if (shown != &window) shown->close();
    }
    bool ran = false;
    bool returned = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* map = visibleWindowOf<Zielfenster>();
      if (ran || map == nullptr || QApplication::activeModalWidget() != map) return;
      ran = true;
      poll.stop();
      if (placed(*map)) {
        during(*map);
      } else {
        ADD_FAILURE() << "the map window was never placed";
      }
      map->close();
    });
    poll.start();
    QTimer::singleShot(0, [&] {
      window.menus().click(MenuArray::MKarte, kImportItem);
      returned = true;
    });
    EXPECT_TRUE(waitUntil([&] { return returned; }, testing::longWorkWaitMs())) << "the import window stayed open";
    EXPECT_TRUE(ran) << "the map menu's import showed no map window";
  }

  // Picks the file with "Durchsuchen..." and waits until the import's line says it ended; the
  // texts the line showed meanwhile, in order. The first one with the server's figures is shot.
  QStringList importiere(Zielfenster& map, const QString& datei, const QString& ende) {
    auto* durchsuchen = map.findChild<QPushButton*>(QStringLiteral("CButton21"));
    auto* zeile = map.findChild<QLabel*>(QStringLiteral("ImportStatus"));
    if (durchsuchen == nullptr || zeile == nullptr || !durchsuchen->isVisible()) {
      ADD_FAILURE() << "the map page shows no import row";
      return {};
    }
    // The row lies below the page's visible part on these screens: the user scrolls to it.
    for (QWidget* w = durchsuchen->parentWidget(); w != nullptr; w = w->parentWidget()) {
      if (auto* seite = qobject_cast<QScrollArea*>(w)) seite->ensureWidgetVisible(durchsuchen);
    }
    std::optional<bool> figurImBild;  // set when the first figure shows
    GemalteTexte gezeigt(*zeile, [&] {
      figurImBild = unterkanteImBild(*zeile);
      shootScreen(QStringLiteral("Import laeuft"));
    });
    {
      testing::FileDialogAnswer antwort(datei, &map);
      durchsuchen->click();
      EXPECT_TRUE(antwort.answered()) << antwort.others().join(u'|').toStdString();
    }
    // However long the import takes on a loaded machine, it is waited for while its line moves on.
    const auto beendet = [&] { return zeile->isVisible() && zeile->text().startsWith(ende); };
    while (!beendet()) {
      const qsizetype bisher = gezeigt.texte().size();
      if (!waitUntil([&] { return beendet() || gezeigt.texte().size() != bisher; }, importWaitMs())) break;
    }
    EXPECT_TRUE(beendet()) << gezeigt.texte().join(QStringLiteral(" | ")).toStdString();
    EXPECT_NE(figurImBild, std::optional<bool>(false)) << "the progress figures lay below the page's visible part";
    return gezeigt.texte();
  }

  // The line's last text line lies inside the visible part of the page it scrolls in.
  static bool unterkanteImBild(const QLabel& zeile) {
    for (QWidget* w = zeile.parentWidget(); w != nullptr; w = w->parentWidget()) {
      auto* seite = qobject_cast<QScrollArea*>(w);
      if (seite == nullptr) continue;
      const QPoint unten = zeile.mapTo(seite->viewport(), QPoint(0, zeile.height() - 1));
      return seite->viewport()->rect().contains(QPoint(0, unten.y()));
    }
    return zeile.isVisible();
  }

  // The text lines of the label as it wraps its text in its width.
  static QStringList umbrocheneZeilen(const QLabel& zeile) {
    QStringList zeilen;
    const int breite = zeile.contentsRect().width() - 2 * zeile.margin();
    for (const QString& absatz : zeile.text().split(u'\n')) {
      QTextLayout satz(absatz, zeile.font());
      QTextOption umbruch;
      umbruch.setWrapMode(QTextOption::WordWrap);
      satz.setTextOption(umbruch);
      satz.beginLayout();
      for (QTextLine teil = satz.createLine(); teil.isValid(); teil = satz.createLine()) {
        teil.setLineWidth(breite);
        zeilen << absatz.mid(teil.textStart(), teil.textLength());
      }
      satz.endLayout();
    }
    return zeilen;
  }

  // The line's right edge lies inside the visible part of the page it scrolls in.
  static bool rechtsImBild(const QLabel& zeile) {
    for (QWidget* w = zeile.parentWidget(); w != nullptr; w = w->parentWidget()) {
      auto* seite = qobject_cast<QScrollArea*>(w);
      if (seite == nullptr) continue;
      const QPoint rechts = zeile.mapTo(seite->viewport(), QPoint(zeile.width() - 1, 0));
      return rechts.x() >= 0 && rechts.x() < seite->viewport()->width();
    }
    return zeile.isVisible();
  }

  static constexpr int kImportItem = 4;  // "Import..." of the map menu
};

// "Karte > Import..." opens the map window on its import page, whole in the tab control's width:
// its captions, the import's buttons ("Durchsuchen...", "Datenbank Update") and the installed
// maps' line "Keine installierten OSM-Karten gefunden", down to the page's end, which the user
// scrolls to; no sideways scroll bar. The map side beside it, where nothing loads, stays empty
// (no "Bitte warten...").
TEST_P(MapImportRows, TheImportPageShowsWholeAndItsMapSideWaitsForNothing) {
  runProgram([&](GPSWindow& window) {
    inImportWindow(window, [&](Zielfenster& map) {
      auto* durchsuchen = map.findChild<QPushButton*>(QStringLiteral("CButton21"));
      auto* installiert = map.findChild<QListWidget*>(QStringLiteral("MapOSMListBox"));
      auto* kartenseite = map.findChild<QTabWidget*>(QStringLiteral("SSTab"))->currentWidget();
      auto* rollbar = qobject_cast<QScrollArea*>(kartenseite);
      ASSERT_TRUE(durchsuchen != nullptr && installiert != nullptr && rollbar != nullptr);
      ASSERT_TRUE(rollbar->isAncestorOf(durchsuchen)) << "the window shows another page than its import page";
      ASSERT_TRUE(durchsuchen->isVisible());
      ASSERT_EQ(installiert->count(), 1);
      EXPECT_EQ(installiert->item(0)->text(), QStringLiteral("Keine installierten OSM-Karten gefunden"));
      shootScreen(QStringLiteral("Importseite"));
      const auto ganz = [&] {
        return testing::cutCaptions(*kartenseite).isEmpty() && testing::cutEntries(*installiert).isEmpty() &&
               rollbar->widget()->width() <= rollbar->viewport()->width() && !rollbar->horizontalScrollBar()->isVisible();
      };
      EXPECT_TRUE(waitUntil(ganz)) << "cut: " << testing::cutCaptions(*kartenseite).join(u'|').toStdString() << " "
                                   << testing::cutEntries(*installiert).join(u'|').toStdString() << "; the page is "
                                   << rollbar->widget()->width() << " wide in " << rollbar->viewport()->width()
                                   << (rollbar->horizontalScrollBar()->isVisible() ? ", with a sideways scroll bar" : "");
      // The page's end: the user drags its scroll bar down.
      rollbar->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
      map.repaint();
      shootScreen(QStringLiteral("Importseite unten"));
      EXPECT_TRUE(ganz()) << testing::cutCaptions(*kartenseite).join(u'|').toStdString();

      // The map side shows nothing but its ground.
      auto* karte = map.findChild<KartenFeld*>();
      ASSERT_NE(karte, nullptr);
      const QImage bild = karte->grab().toImage();
      const QRgb grund = bild.pixel(0, 0);
      int anders = 0;
      for (int y = 0; y < bild.height(); ++y) {
        for (int x = 0; x < bild.width(); ++x) anders += bild.pixel(x, y) != grund ? 1 : 0;
      }
      EXPECT_EQ(anders, 0) << "the map side shows something where nothing loads: "
                           << testing::saveScreenshot(bild, QStringLiteral("Kartenseite")).toStdString();
    });
  });
}

TEST_P(MapImportRows, APackedExtractShowsItsProgressAndWhatItImportedUnderItsName) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("img/monaco-cp1252.img"));
  const QString auszug = home_.filePath(QStringLiteral("Liechtenstein.osm.gz"));
  ASSERT_TRUE(alsGzip(testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2")), auszug));
  const QString keinAuszug = home_.filePath(QStringLiteral("Notizen.osm"));
  {
    QFile datei(keinAuszug);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("Einkaufsliste: Brot, Milch\n");
  }
  runProgram([&](GPSWindow& window) {
    inImportWindow(window, [&](Zielfenster& map) {
      // The picture maps' layers in German spelling.
      QStringList ebenen;
      for (const QCheckBox* ebene : map.findChildren<QCheckBox*>()) ebenen << ebene->text();
      EXPECT_TRUE(ebenen.contains(QStringLiteral("Stra\u00DFen")) && ebenen.contains(QStringLiteral("Fl\u00E4chen")))
          << ebenen.join(u'|').toStdString();
      const QStringList gezeigt = importiere(map, auszug, QStringLiteral("Import beendet: Liechtenstein\n"));
      shootScreen(QStringLiteral("Import beendet"));
      ASSERT_FALSE(gezeigt.isEmpty());
      // The result line, the count of ways at its end included, reads without scrolling sideways.
      EXPECT_TRUE(rechtsImBild(*map.findChild<QLabel*>(QStringLiteral("ImportStatus"))))
          << "the result line runs past the page's right edge";
      // While it ran: the map's name, then the server's figures (elements read and saved, the
      // routing table's share, the databases compacted).
      EXPECT_TRUE(gezeigt.first().startsWith(QStringLiteral("Import l\u00E4uft: Liechtenstein"))) << gezeigt.first().toStdString();
      EXPECT_TRUE(std::any_of(gezeigt.begin(), gezeigt.end(), GemalteTexte::zeigtFigur))
          << gezeigt.join(QStringLiteral(" | ")).toStdString();
      // At its end: what it wrote.
      static const QRegularExpression ergebnis(
          QStringLiteral("^Import beendet: Liechtenstein\nImport\\(Update\\): \\d+\\(\\d+\\)[ \\x{00A0}]Cities / "
                         "\\d+\\(\\d+\\)[ \\x{00A0}]POIs / ([1-9]\\d*)\\(\\d+\\)[ \\x{00A0}]Ways - OK$"));
      EXPECT_TRUE(ergebnis.match(gezeigt.last()).hasMatch()) << gezeigt.last().toStdString();
      // Where the line wraps, each count stays with the word it counts ("341(0)" above "POIs"
      // read as two values).
      const QStringList zeilen = umbrocheneZeilen(*map.findChild<QLabel*>(QStringLiteral("ImportStatus")));
      static const QRegularExpression zahlAmEnde(QStringLiteral("\\d(\\(\\d+\\))?$"));
      for (const QString& teil : zeilen) {
        EXPECT_FALSE(zahlAmEnde.match(teil.trimmed()).hasMatch()) << zeilen.join(u'|').toStdString();
      }
      // The installed maps name it without ".osm.gz".
      auto* installiert = map.findChild<QListWidget*>(QStringLiteral("MapOSMListBox"));
      ASSERT_NE(installiert, nullptr);
      QStringList karten;
      for (int i = 0; i < installiert->count(); ++i) karten << installiert->item(i)->text();
      EXPECT_EQ(karten.filter(QRegularExpression(QStringLiteral(" - Liechtenstein \\(Import\\)$"))).size(), 1)
          << karten.join(u'|').toStdString();
      EXPECT_TRUE(karten.filter(QStringLiteral("Liechtenstein.os")).isEmpty()) << karten.join(u'|').toStdString();
      auto* dateiName = map.findChild<QLineEdit*>(QStringLiteral("MapFileTxt"));
      ASSERT_NE(dateiName, nullptr);
      EXPECT_EQ(dateiName->text().toStdString(), "Liechtenstein");

      // A file that is no extract: its error, and no success line.
      const QStringList fehler = importiere(map, keinAuszug, QStringLiteral("Import fehlgeschlagen: Notizen\n"));
      ASSERT_FALSE(fehler.isEmpty());
      shootScreen(QStringLiteral("Import fehlgeschlagen"));
      EXPECT_TRUE(fehler.last().contains(QStringLiteral("Error"))) << fehler.last().toStdString();
      const auto start = std::find_if(fehler.begin(), fehler.end(),
                                      [](const QString& t) { return t.startsWith(QStringLiteral("Import l\u00E4uft: Notizen")); });
      EXPECT_TRUE(std::none_of(start, fehler.end(), [](const QString& t) { return t.contains(QStringLiteral("beendet")); }))
          << fehler.join(QStringLiteral(" | ")).toStdString();

      // A Garmin map is no extract and no picture: said as that error, and not copied among
      // the picture maps.
      const QStringList garmin = importiere(map, testing::sharedDataPath(QStringLiteral("img/monaco-cp1252.img")),
                                            QStringLiteral("Import fehlgeschlagen: monaco-cp1252\n"));
      ASSERT_FALSE(garmin.isEmpty());
      shootScreen(QStringLiteral("Keine Karte"));
      EXPECT_EQ(garmin.last().toStdString(),
                "Import fehlgeschlagen: monaco-cp1252\nDie Datei ist weder ein OSM-Auszug noch ein lesbares Kartenbild.");
      EXPECT_TRUE(unterkanteImBild(*map.findChild<QLabel*>(QStringLiteral("ImportStatus"))))
          << "the error lay below the page's visible part";
      EXPECT_FALSE(QFileInfo::exists(home_.filePath(QStringLiteral("data/Korvian/Maps/monaco-cp1252.img"))));
      // The file dialog names the file by its clean path.
      EXPECT_EQ(map.windowTitle().toStdString(),
                "Mapimport " + QDir::cleanPath(testing::sharedDataPath(QStringLiteral("img/monaco-cp1252.img"))).toStdString() +
                    " - Error");
      // The name box shows the name from its start.
      EXPECT_EQ(dateiName->text().toStdString(), "monaco-cp1252");
      EXPECT_EQ(dateiName->cursorPosition(), 0);
    });
  });
}

// The map server ends (here killed) while it imports: the import's line says the import failed
// instead of running for good, and the next file picked with "Durchsuchen..." starts the server
// anew and is imported.
TEST_P(MapImportRows, AMapServerEndingDuringAnImportEndsItAsFailedAndTheNextFileIsImported) {
  const QString auszug = testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  const QString dorf = home_.filePath(QStringLiteral("Dorf.osm"));
  {
    QFile datei(dorf);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write(R"(<osm><node id="1" lat="47.10" lon="9.50"><tag k="place" v="village"/><tag k="name" v="Dorf"/></node></osm>)");
  }
  runProgram([&](GPSWindow& window) {
    inImportWindow(window, [&](Zielfenster& map) {
      // Once the server reports its figures, it is killed.
      auto* zeile = map.findChild<QLabel*>(QStringLiteral("ImportStatus"));
      ASSERT_NE(zeile, nullptr);
      QDBusConnectionInterface* namen = bus_->connect(QStringLiteral("observer")).interface();
      const uint server = namen->servicePid(QString::fromLatin1(kGeoloomService)).value();
      ASSERT_GT(server, 0u);
      bool getoetet = false;
      QTimer beobachter;
      beobachter.setInterval(20);
      QObject::connect(&beobachter, &QTimer::timeout, [&] {
        if (getoetet || !GemalteTexte::zeigtFigur(zeile->text())) return;
        getoetet = ::kill(static_cast<pid_t>(server), SIGKILL) == 0;
      });
      beobachter.start();
      const QStringList abgebrochen =
          importiere(map, auszug, QStringLiteral("Import fehlgeschlagen: liechtenstein-2013-08-03\n"));
      beobachter.stop();
      EXPECT_TRUE(getoetet) << abgebrochen.join(QStringLiteral(" | ")).toStdString();
      shootScreen(QStringLiteral("Kartenserver beendet"));

      importiere(map, dorf, QStringLiteral("Import beendet: Dorf\n"));
      EXPECT_NE(namen->servicePid(QString::fromLatin1(kGeoloomService)).value(), server);
    });
  });
}

// The map server's connection is cut while it imports (a message at the bus's largest size, which
// the bus library takes for a broken stream): the server connects again, its import goes on, and
// the import's line shows the import's end, not "running" for good nor a failure.
TEST_P(MapImportRows, AnImportWhoseMapServerIsCutOffFromTheBusShowsItsEnd) {
  const QString auszug = testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  runProgram([&](GPSWindow& window) {
    inImportWindow(window, [&](Zielfenster& map) {
      auto* zeile = map.findChild<QLabel*>(QStringLiteral("ImportStatus"));
      ASSERT_NE(zeile, nullptr);
      QDBusConnectionInterface* namen = bus_->connect(QStringLiteral("observer")).interface();
      const QString geoloom = QString::fromLatin1(kGeoloomService);
      const uint server = namen->servicePid(geoloom).value();
      const QString vorher = namen->serviceOwner(geoloom).value();
      ASSERT_GT(server, 0u);
      // Once the server reports its figures, the call at the edge is sent; the line as it is
      // when the bus has delivered it (the server's connection closed).
      QDBusConnection rand = bus_->connect(QStringLiteral("edge"));
      std::optional<QDBusPendingCall> schnitt;
      std::optional<QString> zeileBeimSchnitt;
      QTimer wache;
      wache.setInterval(20);
      QObject::connect(&wache, &QTimer::timeout, [&] {
        if (!schnitt && GemalteTexte::zeigtFigur(zeile->text())) {
          schnitt = rand.asyncCall(dbus::testing::callOfTotalBytes(geoloom, dbus::factoryPath(geoloom),
                                                                   QString::fromLatin1(dbus::kFactoryInterface),
                                                                   QStringLiteral("CreateObject"),
                                                                   dbus::testing::kProtocolMaxMessageBytes - 8),
                                   dbus::testing::edgeDeliveryCeilingMs());
        } else if (schnitt && !zeileBeimSchnitt && schnitt->isFinished()) {
          zeileBeimSchnitt = zeile->text();
        }
      });
      wache.start();
      const QStringList texte =
          importiere(map, auszug, QStringLiteral("Import beendet: liechtenstein-2013-08-03\n"));
      wache.stop();
      ASSERT_TRUE(schnitt.has_value()) << texte.join(QStringLiteral(" | ")).toStdString();
      shootScreen(QStringLiteral("Kartenserver abgeschnitten"));
      // The cut came while the import ran.
      ASSERT_TRUE(zeileBeimSchnitt.has_value()) << texte.join(QStringLiteral(" | ")).toStdString();
      EXPECT_TRUE(zeileBeimSchnitt->startsWith(QStringLiteral("Import l\u00E4uft"))) << zeileBeimSchnitt->toStdString();
      // The same server, on a new connection.
      EXPECT_EQ(namen->servicePid(geoloom).value(), server);
      EXPECT_NE(namen->serviceOwner(geoloom).value(), vorher);
      EXPECT_TRUE(texte.filter(QStringLiteral("fehlgeschlagen")).isEmpty()) << texte.join(QStringLiteral(" | ")).toStdString();
    });
  });
}

// A route to Home on the imported map, the receiver reporting the vehicle at its start: once the
// route is found the map's loading line is gone and stays gone; the main window shows the
// remaining distance while the route runs, and no longer once it ended and the map closed.
TEST_P(MapImportRows, ARoutesLoadingLineGoesWhenItIsFoundAndItsRemainingLineWhenItEnds) {
  const QString auszug = testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  const QString programm = home_.filePath(QStringLiteral("data/Korvian"));
  for (const char* unter : {"Maps/OSM/Updates", "Data/Debug"}) ASSERT_TRUE(QDir(programm).mkpath(QString::fromLatin1(unter)));
  const QString fehler = testing::fuelleOsmKarte(*bus_, programm, auszug, {947000, 4728000, 964000, 4704000});
  ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  ASSERT_FALSE(OSMMapsSave(QDir(programm).filePath(QStringLiteral("Maps/OSM")), QStringLiteral("Liechtenstein.osm"),
                           QDate::currentDate())
                   .isEmpty());
  // The vehicle stood in Vaduz; Home is in Schaan.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("DezLaenge"), QStringLiteral("9.5215"));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("DezBreite"), QStringLiteral("47.1395"));
  constexpr int kHome = 110;  // latitude, longitude, name
  storeSetting(SettingsArray::Werte, kHome, QStringLiteral("47.1660"));
  storeSetting(SettingsArray::Werte, kHome + 1, QStringLiteral("9.5090"));
  storeSetting(SettingsArray::Werte, kHome + 2, QStringLiteral("Schaan"));
  // A receiver on COM18, found without a search.
  receiverOn(testing::kGpsCom);

  runProgram([&](GPSWindow& window) {
    for (QWidget* shown : testing::visibleWindows()) {
      if (shown != &window) shown->close();
    }
    ASSERT_TRUE(placed(window));
    // The receiver reports the vehicle standing in Vaduz, where the route starts.
    constexpr int kStehSekunden = 600;
    const std::vector<testing::Punkt> vaduz(kStehSekunden, testing::Punkt{47.1395, 9.5215, 455});
    testing::CaptureReceiver empfaenger(*window.values().portTable, testing::kGpsCom,
                                        testing::fahrtLog(vaduz, QTime(12, 0), 1, 0));
    ASSERT_TRUE(empfaenger.ready()) << empfaenger.error().toStdString();
    window.menus().click(MenuArray::MGPS, 2);
    ASSERT_TRUE(window.values().GPSAktiv);
    const auto rest = [&window] {
      const WindowControl* label = window.control(QStringLiteral("Nav_Data"));
      return label != nullptr ? label->text() : QString();
    };
    pressKey(window, Qt::Key_K);
    Zielfenster* map = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; })) << "K shows no map window";
    ASSERT_TRUE(placed(*map));
    auto* home = map->findChild<QPushButton*>(QStringLiteral("Home"));
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isEnabled()) << "no installed map";
    const NaviStatusRec& navi = window.values().NaviStatus;
    home->click();
    QStringList status;  // the map's status texts while the route is searched
    ASSERT_TRUE(waitUntil(
        [&] {
          const QString jetzt = map->folge().OSMStatus;
          if (!jetzt.isEmpty() && (status.isEmpty() || status.last() != jetzt)) status << jetzt;
          return navi.Fuehrung == 3;
        },
        importWaitMs()))
        << "no route to Home: " << status.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(waitUntil([&] { return rest().contains(QStringLiteral("Rest:")); })) << rest().toStdString();
    // The route found, the loading line is gone and does not come back with the next ticks.
    EXPECT_FALSE(waitUntil([&] { return map->folge().OSMStatus.startsWith(QStringLiteral("#1")); }, kFolgeTicksMs))
        << map->folge().OSMStatus.toStdString() << " after " << status.join(QStringLiteral(" | ")).toStdString();
    shootScreen(QStringLiteral("Route laeuft"));

    // The route ended and the map closed: the main window's remaining line goes.
    auto* navigation = map->findChild<QPushButton*>(QStringLiteral("Navigation"));
    ASSERT_NE(navigation, nullptr);
    navigation->click();
    EXPECT_EQ(navi.Fuehrung, 0);
    map->close();
    EXPECT_TRUE(waitUntil([&] { return !rest().isEmpty() && !rest().contains(QStringLiteral("Rest:")); }))
        << rest().toStdString();
    window.repaint();  // the screenshot shows the line the window holds now
    shootScreen(QStringLiteral("Route beendet"));
    pressKey(window, Qt::Key_Escape);  // the loop ends before the silent line counts as an outage
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, MapImportRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian

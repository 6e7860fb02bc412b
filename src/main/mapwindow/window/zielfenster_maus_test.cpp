#include "main/mapwindow/window/zielfenster.h"

#include "common/run/clock.h"
#include "common/run/debug_log.h"
#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/picture_maps/karten_verwaltung.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_import.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/aufgezeichnetes_hauptfenster.h"
#include "main/mapwindow/testing/aufgezeichnetes_tracking.h"
#include "main/mapwindow/testing/verkehrs_quellen_fake.h"
#include "main/mapwindow/testing/wegpunkt_tabelle.h"
#include "main/mapwindow/view/zoom_tabelle.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/settings/registry.h"
#include "main/mapwindow/testing/geonames_zeile.h"
#include "main/mapwindow/testing/zielfenster_umfeld.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Records the addresses handed to the desktop.
class AufgezeichneterOeffner final : public SystemAPI::UrlOeffner {
 public:
  // Reports success without opening anything, so a test sees exactly which addresses got through.
  bool oeffnen(const QUrl& url) override {
    geoeffnet << url.toString();
    return true;
  }
  QStringList geoeffnet;
};

// Answers the printer dialog with a PDF file.
class PdfDrucker final : public DruckerDialog {
 public:
  explicit PdfDrucker(QString datei) : datei_(std::move(datei)) {}
  // Counts every request, cancelled ones included. A cancel returns before the printer is touched,
  // so no file name is set.
  bool druckerWaehlen(QPrinter& drucker) override {
    ++gefragt;
    if (abbrechen) return false;
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(datei_);
    return true;
  }
  int gefragt = 0;
  bool abbrechen = false;

 private:
  QString datei_;
};

// A GeoNames line: Vaduz and Schaan near the position.
QByteArray ortsZeile(const QByteArray& name, double lat, double lon) {
  // "P" and "PPL" are the GeoNames class and code of a populated place.
  return testing::geoNamesZeile(name, name, lat, lon, 5000, "P", "PPL", "450");
}

// Mouse events as the window system delivers them to a widget.
void maus(QWidget* ziel, QEvent::Type art, QPoint punkt, Qt::MouseButton knopf = Qt::LeftButton,
          Qt::KeyboardModifiers tasten = Qt::NoModifier) {
  // As in Qt, a release reports no button held, while a move names no changed button but still
  // reports the held one. A move sent with the defaults therefore looks like one with the left
  // button down.
  const Qt::MouseButtons gedrueckt = art == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(knopf);
  QMouseEvent ereignis(art, QPointF(punkt), ziel->mapToGlobal(QPointF(punkt)),
                       art == QEvent::MouseMove ? Qt::NoButton : knopf, gedrueckt, tasten);
  // sendEvent() returns after the widget has handled the event, so the event may live on the stack
  // and the test can check the effect at once.
  QCoreApplication::sendEvent(ziel, &ereignis);
}
// Always moves with the left button reported as held, also where a test only wants the pointer to
// hover; without a press before it, no drag is expected.
void ziehe(QWidget* ziel, QPoint punkt) { maus(ziel, QEvent::MouseMove, punkt); }
// A double click: press, release, double click, release.
void doppelklick(QWidget* ziel, QPoint punkt, Qt::KeyboardModifiers tasten = Qt::NoModifier) {
  maus(ziel, QEvent::MouseButtonPress, punkt, Qt::LeftButton, tasten);
  maus(ziel, QEvent::MouseButtonRelease, punkt, Qt::LeftButton, tasten);
  maus(ziel, QEvent::MouseButtonDblClick, punkt, Qt::LeftButton, tasten);
  maus(ziel, QEvent::MouseButtonRelease, punkt, Qt::LeftButton, tasten);
}

class ZielfensterMausTest : public ::testing::Test, protected testing::ZielfensterImOrdner {
 protected:
  ZielfensterMausTest() {
    QDir(programm.path()).mkpath(QStringLiteral("Maps/OSM"));
    // The two labels come back in the copied text of the context menu test, as "Breite: 47" and
    // "Länge: 9".
    werte.texts.SprachTexte[56][kTextColumn] = QStringLiteral("Breite");
    werte.texts.SprachTexte[57][kTextColumn] = QStringLiteral("L\u00E4nge");
    QFile orte(programm.filePath(QStringLiteral("cities1000.txt")));
    // EXPECT and not ASSERT: googletest's fatal assertions return from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(orte.open(QIODevice::WriteOnly));
    orte.write(ortsZeile("Vaduz", 47.14151, 9.52154) + ortsZeile("Schaan", 47.16498, 9.50867));
    // Closing flushes the lines to disk before the import opens the file by its name.
    orte.close();
    OrteImport import({programm.path(), orteDatenbankPasswort(), nullptr, nullptr, {}, {}, {}});
    EXPECT_GT(import.DBUpdate(orte.fileName()).gespeichert, 0);
    fenster = oeffneZielfenster(bus.connect(QStringLiteral("fenster")));
    fenster->setzeDrucker(&drucker);
    fenster->mausSteuerung().setzeOeffner(oeffner);
    fenster->show();
    karte = fenster->findChild<KartenFeld*>();
    // A longitude of 0 marks a view that has not been placed yet; pixels convert to useful
    // coordinates only after that.
    EXPECT_TRUE(testing::waitUntil([this] { return fenster->ansicht().SichtBox.linksOben.lon != 0; }));
  }
  ~ZielfensterMausTest() override {
    if (fenster) fenster->close();
  }
  // Waits for the map to be drawn anew.
  bool neuGezeichnet(int vorher) {
    return testing::waitUntil([&] { return fenster->kompositor().basiskarteGebaut() > vorher; });
  }
  // Returns a copy, so a test can keep the centre from before a move and compare it later.
  KoordPaar mitte() const { return fenster->ansicht().SichtBox.mitte; }

  AufgezeichneterOeffner oeffner;
  PdfDrucker drucker{programm.filePath(QStringLiteral("Karte.pdf"))};
  // Declared after oeffner and drucker, which the window uses, so that it is destroyed before
  // them.
  std::unique_ptr<Zielfenster> fenster;
  KartenFeld* karte = nullptr;
};

// The threshold is tested on both sides, then the release: the map's centre has to move against
// the drag by the full offset from the press.
TEST_F(ZielfensterMausTest, FivePixelsAreNoDragSixAreAndTheReleaseCentresTheMapByTheOffset) {
  const KartenAnsicht& a = fenster->ansicht();
  maus(karte, QEvent::MouseButtonPress, QPoint(100, 100));
  EXPECT_FALSE(fenster->schalter().SKarte);  // following stops for a while
  // Five pixels on both axes at once still count as a press.
  ziehe(karte, QPoint(105, 95));
  EXPECT_EQ(fenster->mausSteuerung().maus().zustand(), Mauszustand::Gedrueckt);
  // From 100 to 94 are six pixels to the left, which turns the press into a drag.
  ziehe(karte, QPoint(94, 100));
  EXPECT_EQ(fenster->mausSteuerung().maus().zustand(), Mauszustand::Ziehen);
  EXPECT_EQ(karte->cursor().shape(), Qt::SizeAllCursor);
  ziehe(karte, QPoint(140, 120));
  // From (100,100) to (140,120) the pointer moves by 40 and 20, so the new centre is the point 40
  // left of and 20 above the old one: in a field of 400 by 300, pixel (160,130). It is computed
  // before the release, because the view changes with it.
  const KoordPaar erwartet = a.BildZuKoord(qRound(a.FeldBreite / 2 - 40), qRound(a.FeldHoehe / 2 - 20));
  const int vorher = fenster->kompositor().basiskarteGebaut();
  maus(karte, QEvent::MouseButtonRelease, QPoint(140, 120));
  EXPECT_GT(fenster->kompositor().basiskarteGebaut(), vorher);
  // 200 units are 0.002 degrees, which leaves room for rounding to whole pixels.
  EXPECT_NEAR(mitte().lon, erwartet.lon, 200);
  EXPECT_NEAR(mitte().lat, erwartet.lat, 200);
  EXPECT_EQ(fenster->mausSteuerung().maus().zustand(), Mauszustand::Ruhe);

  // A press and release without a drag leaves the map where it was.
  const KoordPaar still = mitte();
  maus(karte, QEvent::MouseButtonPress, QPoint(50, 50));
  maus(karte, QEvent::MouseButtonRelease, QPoint(50, 50));
  // Compared exactly, because a click without a drag must not move the centre at all.
  EXPECT_EQ(mitte().lon, still.lon);
  EXPECT_EQ(mitte().lat, still.lat);
}

TEST_F(ZielfensterMausTest, ArrowKeysPanAndPageKeysStepTheZoomAlsoAtTheEnds) {
  karte->setFocus();
  const KoordPaar vorher = mitte();
  QTest::keyClick(karte, Qt::Key_Up);
  // The step has to exceed 1000 units, or 0.01 degrees; the longitude may differ only by rounding.
  EXPECT_GT(mitte().lat, vorher.lat + 1000);
  EXPECT_NEAR(mitte().lon, vorher.lon, 200);
  const KoordPaar oben = mitte();
  QTest::keyClick(karte, Qt::Key_Right);
  EXPECT_GT(mitte().lon, oben.lon);

  // Starts one level from the end, so the first key press reaches level 0 and the second has
  // nowhere left to go.
  fenster->ansicht().ZoomStufe = 1;
  QTest::keyClick(karte, Qt::Key_PageUp);
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 0);
  int gebaut = fenster->kompositor().basiskarteGebaut();
  QTest::keyClick(karte, Qt::Key_PageUp);
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 0);
  // At the end of the range the level stays, yet the key still has to draw the map anew; the same
  // is checked at level 15.
  EXPECT_GT(fenster->kompositor().basiskarteGebaut(), gebaut);
  fenster->ansicht().ZoomStufe = 15;
  gebaut = fenster->kompositor().basiskarteGebaut();
  QTest::keyClick(karte, Qt::Key_PageDown);
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 15);
  EXPECT_GT(fenster->kompositor().basiskarteGebaut(), gebaut);
  // The keys also reach the main window.
  EXPECT_TRUE(haupt.tasten.contains(Qt::Key_PageDown));
}

TEST_F(ZielfensterMausTest, ADoubleClickSetsTheDestinationAndItsPlaceOrZoomsInTheFullView) {
  const KartenAnsicht& a = fenster->ansicht();
  // Slightly off the centre, so that a destination taken from the map's centre and not from the
  // pointer could show up.
  const QPoint punkt(qRound(a.FeldBreite / 2) + 3, qRound(a.FeldHoehe / 2) - 2);
  ziehe(karte, punkt);
  // Converted before the double click, since setting the destination redraws the map around it and
  // the same pixel then means another point.
  const KoordPaar ziel = a.BildZuKoord(punkt.x(), punkt.y());
  doppelklick(karte, punkt);
  // The destination is in degrees, the map in degrees times 100000; the longitude also passes
  // through a float, hence the tolerance.
  EXPECT_NEAR(werte.ZielPunkt.Laenge, ziel.lon / 100000, 1e-4);
  EXPECT_NEAR(werte.ZielPunkt.Breite.toDouble(), ziel.lat / 100000, 1e-4);
  EXPECT_EQ(fenster->findChild<QComboBox*>(QStringLiteral("SuchBox"))->currentText(), QStringLiteral("Vaduz"));
  EXPECT_EQ(fenster->kompositor().lage.ZielText, QStringLiteral("Vaduz"));

  fenster->Starten_Click();
  // Fatal, because the same double click would set a destination again outside the full view.
  ASSERT_TRUE(fenster->schalter().Vollansicht);
  fenster->ansicht().ZoomStufe = 8;
  // The level is set directly here, so its zoom value has to be set to match.
  fenster->ansicht().ZoomWert = SelectZoom(8, false);
  doppelklick(karte, punkt);
  // In the full view a double click goes through "Zoom +", from 8 to 9.
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 9);
  // Shift held: zoom out.
  QTest::keyPress(karte, Qt::Key_Shift, Qt::ShiftModifier);
  doppelklick(karte, punkt, Qt::ShiftModifier);
  QTest::keyRelease(karte, Qt::Key_Shift);
  // 9 less two levels is 7.
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 7);  // "Zoom -" steps two levels
  EXPECT_EQ(fenster->mausSteuerung().maus().zustand(), Mauszustand::Ruhe);
}

TEST_F(ZielfensterMausTest, TheContextMenuSetsPointsCopiesAndOpensOnlyWebAddresses) {
  const KartenAnsicht& a = fenster->ansicht();
  KartenMausSteuerung& steuerung = fenster->mausSteuerung();
  maus(karte, QEvent::MouseButtonPress, QPoint(120, 90), Qt::RightButton);
  // The menu may appear only after the event loop has run, so its visibility is waited for. It is
  // closed again because the entries are triggered directly.
  ASSERT_TRUE(testing::waitUntil([&steuerung] { return steuerung.menu().isVisible(); }));
  steuerung.menu().close();
  EXPECT_FALSE(steuerung.MenuPicture(6)->isVisible());
  // The entries must work with the point of the right press, although the menu is closed by now.
  const KoordPaar punkt = a.BildZuKoord(120, 90);
  steuerung.MenuPicture(2)->trigger();
  EXPECT_NEAR(werte.ZielPunkt.Laenge, punkt.lon / 100000, 1e-4);
  EXPECT_NEAR(werte.ZielPunkt.Breite.toDouble(), punkt.lat / 100000, 1e-4);
  steuerung.MenuPicture(4)->trigger();
  // Entry 4 is checked against the same point even though entry 2 has set a destination in
  // between.
  ASSERT_EQ(haupt.gpsPositionen.size(), 1);
  EXPECT_NEAR(haupt.gpsPositionen[0].x(), punkt.lon / 100000, 1e-6);
  EXPECT_NEAR(haupt.gpsPositionen[0].y(), punkt.lat / 100000, 1e-6);

  KartenInfo info;
  info.text = QStringLiteral("Rathaus");
  // 9.5215 degrees east and 47.14 degrees north, which the copied text has to show further down.
  info.position = {952150, 4714000};
  info.adresse = QStringLiteral("javascript:alert(1)");
  steuerung.setzeInfo(info);
  // The entry appears for an address of any kind; which ones are opened is decided only when it is
  // triggered.
  EXPECT_TRUE(steuerung.MenuPicture(6)->isVisible());
  EXPECT_TRUE(steuerung.MenuPicture(7)->isVisible());
  steuerung.MenuPicture(6)->trigger();
  info.adresse = QStringLiteral("file:///etc/passwd");
  steuerung.setzeInfo(info);
  steuerung.MenuPicture(6)->trigger();
  // Neither the script nor the file address reached the desktop.
  EXPECT_TRUE(oeffner.geoeffnet.isEmpty());
  info.adresse = QStringLiteral("www.vaduz.li");
  steuerung.setzeInfo(info);
  steuerung.MenuPicture(6)->trigger();
  EXPECT_EQ(oeffner.geoeffnet, QStringList{QStringLiteral("http://www.vaduz.li")});

  steuerung.MenuPicture(7)->trigger();
  const QString text = QGuiApplication::clipboard()->text();
  // The name and the position are separated by a Windows line break, CR and LF.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Rathaus\r\nBreite: 47")));
  EXPECT_TRUE(text.contains(QStringLiteral(" / L\u00E4nge: 9"))) << text.toStdString();
  // Empty information has to take the copy entry away again.
  info = {};
  steuerung.setzeInfo(info);
  EXPECT_FALSE(steuerung.MenuPicture(7)->isVisible());
}

TEST_F(ZielfensterMausTest, TheMapIsSavedAndPrinted) {
  KartenMausSteuerung& maus = fenster->mausSteuerung();
  const QString png = programm.filePath(QStringLiteral("Karte.png"));
  // Set beforehand, because the save dialog is answered from it as soon as the entry is clicked.
  prompts.fileAnswer = png;
  maus.MenuPicture_Click(10);
  ASSERT_FALSE(prompts.boxes.isEmpty());
  EXPECT_TRUE(prompts.boxes.last().startsWith(QStringLiteral("save|")));
  const QImage gelesen(png);
  // The file holds the base map in its own size, which a null image from a failed read would not
  // match.
  EXPECT_EQ(gelesen.size(), fenster->kompositor().Basiskarte().size());

  // The cancel comes first, while no PDF exists yet, so the missing file proves that nothing was
  // printed.
  drucker.abbrechen = true;
  maus.MenuPicture_Click(11);
  EXPECT_FALSE(QFile::exists(programm.filePath(QStringLiteral("Karte.pdf"))));
  drucker.abbrechen = false;
  maus.MenuPicture_Click(11);
  // The cancelled request counts too.
  EXPECT_EQ(drucker.gefragt, 2);
  QFile pdf(programm.filePath(QStringLiteral("Karte.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The mark of an image object in a PDF: the page contains the map as a picture, not just an
  // empty sheet.
  EXPECT_TRUE(pdf.readAll().contains("/Subtype /Image"));
  testing::saveScreenshot(fenster->grab(), QStringLiteral("karten_maus"));
}

// Map management as the Start switch reaches it.
class StartZaehler final : public KartenVerwaltung {
 public:
  // Only the start switch is counted; the other methods do nothing or return fixed values, so the
  // window sees a management at calibration step 0.
  void startSchalter() override { ++starts; }
  void uebernehmen() override {}
  int KalibSchritt() const override { return 0; }
  bool CalMapImport(const QString&) override { return false; }
  bool CalGMIImport(const QString&) override { return false; }
  bool bildKalibrieren(const QString&) override { return true; }
  void OSMMapsSave(const QString&) override {}
  int starts = 0;
};

TEST_F(ZielfensterMausTest, TheStartSwitchStepsTheCalibrationAndTheButtonsReachTheCommandTable) {
  StartZaehler verwaltung;
  fenster->setzeKartenVerwaltung(&verwaltung);
  // In calibration mode the start switch has to reach the management once and must not open the
  // full view.
  fenster->setMapKalib(true);
  fenster->Starten_Click();
  EXPECT_EQ(verwaltung.starts, 1);
  EXPECT_FALSE(fenster->schalter().Vollansicht);
  fenster->setMapKalib(false);

  // The right button on "Favorit" empties the favourite; the map page carries the tools.
  werte.settings.EinstWerte[1][116] = QStringLiteral("Schaan");
  auto* favorit = fenster->findChild<QPushButton*>(QStringLiteral("Favorit"));
  // A right press emits no clicked signal, so this passes only through the button's event filter,
  // which turns it into command 16.
  maus(favorit, QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton);
  EXPECT_TRUE(werte.settings.EinstWerte[1][116].isEmpty());
  // Emptying the favourite also has to set its neighbouring setting 114 to "0".
  EXPECT_EQ(werte.settings.EinstWerte[1][114], QStringLiteral("0"));
  // Finds the map page's buttons by the names they are given from their indexes when they are
  // built.
  for (int index : {21, 22, 23, 30, 31, 32}) {
    EXPECT_NE(fenster->findChild<QPushButton*>(QStringLiteral("CButton%1").arg(index)), nullptr) << index;
  }
  EXPECT_TRUE(fenster->findChild<QPushButton*>(QStringLiteral("CButton22"))->isFlat());  // a picture button
  // Without a map server the maintenance does nothing.
  fenster->CButton_Click(30);
  // No server is loaded in this test, so the message of a completed rebuild must not appear.
  EXPECT_FALSE(hinweise.texte.contains(QStringLiteral("Rebuild Database (0) - OK")));
  fenster->findChild<QTabWidget*>()->setCurrentIndex(2);
  testing::saveScreenshot(fenster->grab(), QStringLiteral("karten_seite"));
}

TEST_F(ZielfensterMausTest, TheRestingPointerNamesTheMessageUnderItAndTheMenuStopsTheSearch) {
  testing::VerkehrsQuellenFake quellen;
  fenster->setzeVerkehr(&quellen);
  const KoordPaar punkt = fenster->ansicht().BildZuKoord(120, 90);
  Meldung& meldung = quellen.liste[quellen.liste.eintragAnhaengen()];
  meldung.Title = QStringLiteral("Baustelle");
  // Messages carry their position in degrees, so the map coordinate is divided by 100000.
  meldung.Lon1 = punkt.lon / 100000;
  meldung.Lat1 = punkt.lat / 100000;
  // Two pixels below the message, so the search has to accept a near hit. The move starts the
  // timer that the right press then has to stop.
  ziehe(karte, QPoint(120, 92));
  EXPECT_TRUE(fenster->Timer_MapInfo().isActive());
  maus(karte, QEvent::MouseButtonPress, QPoint(120, 92), Qt::RightButton);
  EXPECT_FALSE(fenster->Timer_MapInfo().isActive());
  maus(karte, QEvent::MouseButtonRelease, QPoint(120, 92), Qt::RightButton);
  fenster->mausSteuerung().menu().close();
  // One pixel is enough to start the timer anew; the search then runs when it expires, which is
  // why the text is waited for.
  ziehe(karte, QPoint(121, 92));
  ASSERT_TRUE(testing::waitUntil([this] { return fenster->kartenInfo().KartenInfoText == QStringLiteral("Baustelle"); }));
  EXPECT_EQ(fenster->kartenInfo().tag, QStringLiteral("1"));
  EXPECT_TRUE(fenster->mausSteuerung().MenuPicture(7)->isVisible());
  // The message has no address, so there is something to copy but nothing to open.
  EXPECT_FALSE(fenster->mausSteuerung().MenuPicture(6)->isVisible());
  // Away from it everything is cleared.
  ziehe(karte, QPoint(300, 300));
  ASSERT_TRUE(testing::waitUntil([this] { return fenster->kartenInfo().KartenInfoText.isEmpty(); }));
  EXPECT_FALSE(fenster->mausSteuerung().MenuPicture(7)->isVisible());
  // quellen is a local and is gone before the fixture closes the window, so the window has to let
  // go of it here.
  fenster->setzeVerkehr(nullptr);
}

}  // namespace
}  // namespace korvian

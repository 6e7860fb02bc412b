/*
 * Tests the vector maps with a fixture that plays the window: its service functions write to a
 * log, and the server's events are connected to the handler. The first test needs only a folder
 * and a combo box. The other two start a reader on the bus and turn the event loop until its
 * answers have come or a time ceiling is reached. What happened, and in which order, is then read
 * from the log, the level table and the status text.
 */
#include "main/mapwindow/vector_drawing/vektor_karten.h"

#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/view/karten_server.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/weltkarten_kompositor.h"
#include "main/shell/program_values/program_values.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

const char kKarte[] = "img/liechtenstein-cp1252.img";

// The vector maps of a window on the world map with the real Garmin reader on a private bus.
class VektorKartenTest : public ::testing::Test {
 protected:
  VektorKartenTest() {
    // Widgets such as the combo box of the first test need an application object.
    testing::widgetApplication();
    QDir(ordner.path()).mkpath(QStringLiteral("Maps/Garmin"));
    QDir(ordner.path()).mkpath(QStringLiteral("Data/Debug"));
    werte.ProgrammPfad = ordner.path();
    werte.settings.EinstCheck = QList<bool>(400, false);
    // garminKarteWaehlen writes entry 121 with operator[], which needs the list to be that long
    // already; the reads through value() would do without.
    werte.settings.EinstWerte[1] = QStringList(400, QString());
    d.mausAktiv = [] { return false; };
    d.kartenScrollen = [] { return false; };
    // The status of the moment goes into the entry, so "ShowMap:" alone is a redraw asked for
    // before any status text came.
    d.starteShowMap = [this] { protokoll << QStringLiteral("ShowMap:") + garminStatus; };
    d.setzeGarminStatus = [this](const QString& status) { garminStatus = status; };
    d.garminNeuLaden = [this] {
      protokoll << QStringLiteral("Garmin neu");
      KartenServerEinstellung e;
      e.programmOrdner = ordner.path();
      // The map comes from the setting, as in the window, so this works only if garminKarteWaehlen
      // has stored its choice before it asks for the reload.
      e.garminKarte = werte.settings.EinstWerte[1][121];
      const bool geladen = server.ladeGarmin(e);
      // Switches events on for the new reader, as erzeuge does for the first. The signal
      // connection belongs to the server object and outlives the change of reader.
      server.EventsONOFF(true);
      return geladen;
    };
    d.showMapNeuStarten = [this](int ms) { protokoll << QStringLiteral("neu:%1").arg(ms); };
    d.zeichneKarte = [this] { protokoll << QStringLiteral("zeichne"); };
    d.startTimerStoppen = [this] { protokoll << QStringLiteral("Timer_Start aus"); };
    // Fills the three functions still unset; calling an empty std::function would throw.
    ohneSuche(d);
  }
  // The window's part: the bound server events go to the handler.
  void erzeuge() {
    // The services are passed by value: a test that wants other ones must change d before this
    // call.
    karten = std::make_unique<VektorKarten>(werte, fix, welt.ansicht, welt.kompositor, server, hinweise, welt.log, d);
    QObject::connect(&server, &KartenServer::GarminEvent, karten.get(), &VektorKarten::GarminEvent);
    server.EventsONOFF(true);
  }
  // The window's part over a Garmin reader started on the bus.
  void erzeugeMitLeser() {
    // A failed ASSERT leaves only this helper, not the test, which is why the tests wrap the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    // No garminKarte is set, so the reader starts without a chosen map.
    KartenServerEinstellung e;
    e.programmOrdner = ordner.path();
    ASSERT_TRUE(server.ladeGarmin(e));
    erzeuge();
  }

  QTemporaryDir ordner;
  dbus::testing::PrivateSessionBus bus;
  ProgramValues werte;
  GpsFix fix;
  testing::WeltkartenKompositor welt;
  testing::AufgezeichneteHinweise hinweise;
  KartenServer server{bus.connect(QStringLiteral("fenster")), hinweise};
  VektorFensterDienste d;
  // Holds references to werte, fix, welt, server and hinweise, so it is declared after them and
  // destroyed before them.
  std::unique_ptr<VektorKarten> karten;
  QStringList protokoll;
  QString garminStatus;
};

TEST_F(VektorKartenTest, MapListOfTheFolderShowsTheChosenMap) {
  erzeuge();
  QTemporaryDir karten;
  // The mixed suffixes check that "IMG" and "img" both count as maps while "txt" does not, which
  // makes two entries of three files.
  for (const char* name : {"b.IMG", "a.img", "c.txt"}) QFile(karten.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
  werte.settings.EinstWerte[1][120] = karten.path();
  werte.settings.EinstWerte[1][121] = karten.filePath(QStringLiteral("b.IMG"));
  QComboBox combo;
  // The local folder hides the fixture's member of the same name, hence this->.
  this->karten->MapsGarminLesen(combo);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("a"));
  // The second entry is chosen on purpose: a box left alone would show the first, "a", and prove
  // nothing.
  EXPECT_EQ(combo.currentText(), QStringLiteral("b"));
  // A map added meanwhile is listed when the box gets the focus.
  QFile(karten.filePath(QStringLiteral("c.img"))).open(QIODevice::WriteOnly);
  this->karten->beobachte(combo);
  QFocusEvent fokus(QEvent::FocusIn);
  // sendEvent delivers at once, so the list has been read again when it returns, and the box need
  // not be visible.
  QCoreApplication::sendEvent(&combo, &fokus);
  EXPECT_EQ(combo.count(), 3);
}

TEST_F(VektorKartenTest, OpeningAMapShowsItsStatusTextsBeforeItsLevelsAndRedrawsMeanwhile) {
  const QString img = korvian::testing::sharedDataPath(QString::fromLatin1(kKarte));
  if (!QFileInfo::exists(img)) KORVIAN_MISSING_SHARED_DATA() << kKarte;
  ASSERT_NO_FATAL_FAILURE(erzeugeMitLeser());
  welt.wahl.SelectMap(welt.ansicht, 9.52F, 47.14F, false, false);
  welt.ansicht.ZoomStufe = 13;
  // In 1/100000 degree: 9.51 to 9.54 east and 47.13 to 47.16 north, around the point selected
  // above.
  welt.ansicht.SichtBox = {{951000, 4716000}, {954000, 4713000}, {952500, 4714500}};
  werte.settings.EinstWerte[1][120] = QFileInfo(img).absolutePath();
  // A copy, although GarminStufen returns a reference; a reference would change along with the
  // table and the comparison could never differ.
  const GarminStufenTabelle vorher = karten->GarminStufen();
  karten->garminKarteWaehlen(QFileInfo(img).completeBaseName());
  // Canonical paths resolve links and are empty for a missing file, so this also shows that the
  // stored path names an existing one.
  EXPECT_EQ(QFileInfo(werte.settings.EinstWerte[1][121]).canonicalFilePath(), QFileInfo(img).canonicalFilePath());
  EXPECT_TRUE(protokoll.contains(QStringLiteral("Timer_Start aus")));
  // The view request goes out on the refresh tick; the reader answers with 6, then 2 at the end
  // of its first run and 1; on a slow machine an interim 1 comes before the 2.
  const auto gezeichnetMitStufen = [&] {
    return protokoll.contains(QStringLiteral("zeichne")) && karten->GarminStufen() != vorher;
  };
  QElapsedTimer uhr;
  uhr.start();
  while (!gezeichnetMitStufen() && uhr.elapsed() < korvian::testing::ceilingMs(40000)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // No window redraws here, so the loop plays that part: once the single-shot timer has run out,
    // it sets the compositor's flag and has the timer started again.
    if (!karten->Timer_LoadOSMCache().isActive()) {
      welt.kompositor.Timer_LoadOSMCache.an = true;
      karten->nachZeichnen();
    }
  }
  ASSERT_TRUE(protokoll.contains(QStringLiteral("zeichne"))) << protokoll.join(u'|').toStdString();
  // The pattern asks for a character after the colon, so redraws requested before any status text
  // are passed over.
  const qsizetype ersterStatus = protokoll.indexOf(QRegularExpression(QStringLiteral("^ShowMap:.+")));
  ASSERT_GE(ersterStatus, 0) << protokoll.join(u'|').toStdString();
  EXPECT_LT(ersterStatus, protokoll.indexOf(QStringLiteral("zeichne")));
  EXPECT_NE(karten->GarminStufen(), vorher) << "the levels of the map replaced the default";
  EXPECT_TRUE(hinweise.texte.isEmpty()) << hinweise.texte.join(u'|').toStdString();
}

TEST_F(VektorKartenTest, Event7LetsTheReaderGoAndTheNextMapChoiceMakesANewOne) {
  const QString img = korvian::testing::sharedDataPath(QString::fromLatin1(kKarte));
  if (!QFileInfo::exists(img)) KORVIAN_MISSING_SHARED_DATA() << kKarte;
  ASSERT_NO_FATAL_FAILURE(erzeugeMitLeser());
  // A QPointer turns null when its object is destroyed, which shows the deletion without touching
  // the old object.
  const QPointer<garmin::GarminImgProxy> alt = server.garmin();
  // Called directly rather than through the bus, so the release is done when the call returns.
  karten->GarminEvent(7, QString());
  EXPECT_FALSE(server.GarminOK());
  // An object given to deleteLater goes only when an event loop gets to it. None runs here, so the
  // posted deletions are sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alt.isNull()) << "the released object is gone once the handler has returned";
  EXPECT_TRUE(hinweise.texte.isEmpty()) << "a release is no error";
  EXPECT_FALSE(protokoll.contains(QStringLiteral("Garmin neu")));

  werte.settings.EinstWerte[1][120] = QFileInfo(img).absolutePath();
  // GarminOK() is false now, so the choice takes the reload branch instead of OpenGarminFile.
  karten->garminKarteWaehlen(QFileInfo(img).completeBaseName());
  EXPECT_TRUE(protokoll.contains(QStringLiteral("Garmin neu")));
  ASSERT_TRUE(server.GarminOK());
  // The new object opens the chosen map and reports it.
  QElapsedTimer uhr;
  uhr.start();
  while (garminStatus.isEmpty() && uhr.elapsed() < korvian::testing::ceilingMs(40000)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  }
  EXPECT_FALSE(garminStatus.isEmpty()) << protokoll.join(u'|').toStdString();
}

}  // namespace
}  // namespace korvian

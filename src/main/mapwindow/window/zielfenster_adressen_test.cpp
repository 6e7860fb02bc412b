// The map window's destination search on a small map imported by the real map server: street
// names typed as they are written, apostrophes included, and the house numbers of buildings.
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/testing/osm_karte_fuellen.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/testing/zielfenster_umfeld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "mapserver/import/testing/poi_definitions.h"
#include "platform/settings/registry.h"
#include "platform/stream/compressed_file_reader.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace korvian {
namespace {

// The map's middle in degrees, used as the GPS position below. The box has the same area in
// 1/100000 degree, ordered west, north, east, south: 1.5220 becomes 152200, between 151000 and
// 153000, and 42.5070 becomes 4250700, between 4250000 and 4252000. A street or building added to
// the map has to stay inside it.
constexpr double kMitteLon = 1.5220, kMitteLat = 42.5070;
constexpr testing::KartenBox kBox{151000, 4252000, 153000, 4250000};

// Streets written with the three apostrophes mappers use, a German name, and on the first street
// an address node (3), a building (7) and a building with its main entrance tagged (9).
constexpr char kKarte[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <node id="1" lat="42.5060" lon="1.5200"/><node id="2" lat="42.5060" lon="1.5220"/><node id="3" lat="42.5060" lon="1.5240"/>
 <node id="4" lat="42.5070" lon="1.5200"/><node id="5" lat="42.5070" lon="1.5240"/>
 <node id="6" lat="42.5080" lon="1.5200"/><node id="7" lat="42.5080" lon="1.5240"/>
 <node id="8" lat="42.5090" lon="1.5200"/><node id="9" lat="42.5090" lon="1.5240"/>
 <node id="11" lat="42.5062" lon="1.5210"/><node id="12" lat="42.5062" lon="1.5214"/>
 <node id="13" lat="42.5064" lon="1.5214"/><node id="14" lat="42.5064" lon="1.5210"/>
 <node id="21" lat="42.5062" lon="1.5225"/><node id="22" lat="42.5062" lon="1.5229"><tag k="entrance" v="main"/></node>
 <node id="23" lat="42.5064" lon="1.5229"/><node id="24" lat="42.5064" lon="1.5225"/>
 <node id="30" lat="42.5058" lon="1.5205"><tag k="addr:street" v="Avinguda d&apos;Enclar"/><tag k="addr:housenumber" v="3"/></node>
 <way id="1"><nd ref="1"/><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Avinguda d&apos;Enclar"/></way>
 <way id="2"><nd ref="4"/><nd ref="5"/><tag k="highway" v="residential"/><tag k="name" v="Carrer d’Anyós"/></way>
 <way id="3"><nd ref="6"/><nd ref="7"/><tag k="highway" v="residential"/><tag k="name" v="Carrer de l´Obac"/></way>
 <way id="4"><nd ref="8"/><nd ref="9"/><tag k="highway" v="residential"/><tag k="name" v="Städtle"/></way>
 <way id="10"><nd ref="11"/><nd ref="12"/><nd ref="13"/><nd ref="14"/><nd ref="11"/><tag k="building" v="yes"/>
  <tag k="addr:street" v="Avinguda d&apos;Enclar"/><tag k="addr:housenumber" v="7"/></way>
 <way id="11"><nd ref="21"/><nd ref="22"/><nd ref="23"/><nd ref="24"/><nd ref="21"/><tag k="building" v="yes"/>
  <tag k="addr:street" v="Avinguda d&apos;Enclar"/><tag k="addr:housenumber" v="9"/></way>
</osm>
)";

// A name with its apostrophes written as ', whichever of ´ and ’ it holds.
QString gelesen(const QString& eintrag) {
  QString text = eintrag;
  // Only these two characters are replaced, one for one, so the text keeps its length and a name
  // already written with ' comes back unchanged.
  for (const char16_t apostroph : {u'\u00B4', u'\u2019'}) text.replace(QChar(apostroph), QLatin1Char('\''));
  return text;
}

// Each test gets a fresh fixture with its own import and its own window. The map server on
// importBus writes the map below the folder programm; the window then runs on fensterBus with that
// same folder as its program path, so the files are the only link between the two. The tests type
// into the street box and read the lists and the destination in werte.
class ZielfensterAdressenTest : public ::testing::Test, protected testing::ZielfensterUmfeld {
 protected:
  void SetUp() override {
    testing::widgetApplication();
    ASSERT_TRUE(importBus.isRunning()) << importBus.error().toStdString();
    for (const char* unter : {"Maps/OSM/Updates", "Maps/Garmin", "Data/Debug"}) {
      QDir(programm.path()).mkpath(QString::fromLatin1(unter));
    }
    mapserver::testing::MakePoiDefinitions(programm.path());
    const QString osm = programm.filePath(QStringLiteral("andorra.osm"));
    ASSERT_TRUE(testing::writeFile(osm, QByteArray(kKarte)));
    // The import reports failure as a text, so an empty string means the map is there. It has to
    // finish before the window is made, because the window loads its map records when it is
    // constructed.
    const QString fehler = testing::fuelleOsmKarte(importBus, programm.path(), osm, kBox);
    ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();

    werte.ProgrammPfad = programm.path();
    // The settings lists get all their entries up front, since the next line assigns by index and
    // an index past the end of a QStringList is not allowed. Like the position below, they must be
    // set before the window reads them.
    werte.settings.EinstWerte[1] = QStringList(300, QString());
    werte.settings.EinstWerte[1][25] = QStringLiteral("13");
    werte.settings.EinstCheck = QList<bool>(300, false);
    fix.Laenge = kMitteLon;
    fix.Breite = kMitteLat;
    // A bus of its own where no map server can be started: the search reads the map's files.
    ASSERT_TRUE(fensterBus.isRunning()) << fensterBus.error().toStdString();
    fenster = oeffneZielfenster(fensterBus.connect(QStringLiteral("fenster")));
    fenster->show();
    // Active, so that a click into the street box gives it the focus (which also stops the
    // window's switch to the full map by time).
    fenster->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get(), testing::eventWaitMs()));
    // The visible box starts with a longitude of 0 and is filled once the map has been laid out.
    // Around 1.52 degrees east it cannot be 0 again, so a nonzero value shows that the street
    // search has an area to search in.
    ASSERT_TRUE(testing::waitUntil([this] { return fenster->ansicht().SichtBox.linksOben.lon != 0; }));
    // The controls are found by their object names. A renamed control gives a null pointer here,
    // which the assertion below reports before a test uses it.
    strasse = fenster->findChild<QComboBox*>(QStringLiteral("SuchStr"));
    strassen = fenster->findChild<QListWidget*>(QStringLiteral("Suchergebnis2"));
    nummern = fenster->findChild<QListWidget*>(QStringLiteral("SuchNr"));
    ASSERT_TRUE(strasse != nullptr && strassen != nullptr && nummern != nullptr);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an assertion in SetUp has failed, so the window may not
    // have been made yet.
    if (fenster) fenster->close();
  }

  // Types the text into the empty street box, key by key (a character beyond Latin-1, such as ’,
  // as a key that gives it).
  void tippe(const QString& text) {
    // Emptied before the click, so that the text of an earlier call does not mix with the new one.
    strasse->lineEdit()->clear();
    QTest::mouseClick(strasse->lineEdit(), Qt::LeftButton);
    for (const QChar c : text) {
      // toLatin1() gives 0 for a character outside Latin-1. The ´ (U+00B4) is inside and goes
      // through keyClick, while ’ (U+2019) gives 0 and is sent as an event that carries its text.
      if (c.toLatin1() != 0) {
        QTest::keyClick(strasse->lineEdit(), c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, strasse->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  // The whole street list on one line, for the message of a failed expectation.
  QString gelistet() const {
    QStringList texte;
    for (int i = 0; i < strassen->count(); ++i) texte << strassen->item(i)->text();
    return texte.join(QStringLiteral(", "));
  }
  QString gewaehlteStrasse() const {
    // Empty while no street is chosen, so a wait for a name simply goes on. The apostrophes are
    // unified, so expected names are written with ' even where the map has ´ or ’.
    return strassen->currentItem() ? gelesen(strassen->currentItem()->text()) : QString();
  }

  QTemporaryDir programm;
  QTemporaryDir store;
  // Members are built in the order of their declaration, so store must stand before this one,
  // which takes its path; the same holds for ohneServer and fensterBus. The window comes after
  // both buses and the folders and is therefore destroyed before them.
  Registry::ScopedStoreFolder storeFolder{store.path()};
  dbus::testing::PrivateSessionBus importBus;
  QTemporaryDir ohneServer;
  dbus::testing::PrivateSessionBus fensterBus{QProcessEnvironment::systemEnvironment(), ohneServer.path()};
  std::unique_ptr<Zielfenster> fenster;
  QComboBox* strasse = nullptr;
  QListWidget* strassen = nullptr;
  QListWidget* nummern = nullptr;
};

TEST_F(ZielfensterAdressenTest, AStreetIsFoundAsItIsWrittenWhicheverApostropheTheMapOrTheKeyboardHas) {
  struct Fall {
    const char* getippt;
    const char* strasse;
  };
  // All cases run in one window, and neighbouring cases expect different streets. Otherwise the
  // street still chosen from the case before could fulfil the wait at once; keep this when adding
  // or moving a case.
  const Fall faelle[] = {
      {"Avinguda d'Enclar", "Avinguda d'Enclar"},    // as written in the map
      {"Carrer d'Any", "Carrer d'Anyós"},            // the map has ’
      {"avinguda d\u2019enclar", "Avinguda d'Enclar"},
      {"Carrer de l'Ob", "Carrer de l'Obac"},        // the map has ´
      {"St'dtle", "Städtle"},                        // ' is the key of ä on a German layout
      {"Carrer d\u00B4A", "Carrer d'Anyós"},
  };
  for (const Fall& f : faelle) {
    const QString erwartet = QString::fromUtf8(f.strasse);
    tippe(QString::fromUtf8(f.getippt));
    // An expectation, not an assertion, so the remaining spellings are still tried after one
    // fails.
    EXPECT_TRUE(testing::waitUntil([&] { return gewaehlteStrasse() == erwartet; }))
        << f.getippt << " chose " << gewaehlteStrasse().toStdString() << ", listed: " << gelistet().toStdString()
        << (fenster->schalter().Vollansicht ? " (full map shown)" : "");
  }
}

TEST_F(ZielfensterAdressenTest, TheHouseNumbersOfBuildingsAreListedAndOneAtItsEntranceBecomesTheDestination) {
  // Street and number go into the same box: the street must be chosen without the number, and the
  // 9 must then pick its entry in the number list.
  tippe(QStringLiteral("Avinguda d'Enclar 9"));
  ASSERT_TRUE(testing::waitUntil([&] { return gewaehlteStrasse() == QLatin1String("Avinguda d'Enclar"); }))
      << gewaehlteStrasse().toStdString();
  ASSERT_TRUE(testing::waitUntil([&] { return nummern->isVisible() && nummern->count() == 3; })) << nummern->count();
  QStringList gelistet;
  for (int i = 0; i < nummern->count(); ++i) gelistet << nummern->item(i)->text();
  EXPECT_EQ(gelistet, (QStringList{QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("9")}))
      << "the address node and both buildings";
  ASSERT_TRUE(testing::waitUntil([&] { return werte.NaviStatus.Hausnummer == QLatin1String("9"); }))
      << "the typed number is chosen: " << werte.NaviStatus.Hausnummer.toStdString();
  // Node 22, the tagged entrance, lies at 1.5229 / 42.5062, while the centre of building 9 is
  // 1.5227 / 42.5063. The tolerance of 0.00002 is small enough to tell the two apart.
  EXPECT_NEAR(werte.ZielPunkt.Laenge, 1.5229, 0.00002) << "the building's main entrance";
  EXPECT_NEAR(werte.ZielPunkt.Breite.toDouble(), 42.5062, 0.00002);

  // visualItemRect() counts in the viewport's coordinates, so the click goes to the viewport and
  // not to the list itself. Entry 1 is the 7. Nothing is waited for afterwards: the click must
  // have set the destination by the time it returns.
  QTest::mouseClick(nummern->viewport(), Qt::LeftButton, {}, nummern->visualItemRect(nummern->item(1)).center());
  EXPECT_EQ(werte.NaviStatus.Hausnummer, QStringLiteral("7"));
  // Building 7 has no entrance, so the middle of its corners counts: 1.5210 and 1.5214 give
  // 1.5212. Its way names node 11 twice to close the ring; counted twice in an average, that node
  // would give 1.52116, outside the tolerance.
  EXPECT_NEAR(werte.ZielPunkt.Laenge, 1.5212, 0.00002) << "the building's centre";
  EXPECT_NEAR(werte.ZielPunkt.Breite.toDouble(), 42.5063, 0.00002);
}

// The names of the roads of an OSM file (car road classes) that hold an apostrophe, read apart
// from the importer.
std::set<QString> strassenMitApostroph(const QString& osm) {
  static const QStringList kStrassen = QStringLiteral("motorway trunk primary secondary tertiary unclassified residential "
                                                     "living_street").split(u' ');
  CompressedFileReader datei;
  QByteArray inhalt;
  // An unreadable file gives an empty set, which the caller's minimum count turns into a failure.
  if (!datei.open(osm)) return {};
  char block[65536];
  for (qint64 n; (n = datei.read(block, sizeof block)) > 0;) inhalt.append(block, n);
  std::set<QString> namen;
  QXmlStreamReader xml(inhalt);
  QString name;
  bool strasse = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("way")) {
      // Tags of nodes and relations pass through the same branch below, so whatever they left
      // behind is cleared when a way begins. The way is judged only at its end, because its name
      // and highway tags may come in either order.
      name.clear();
      strasse = false;
    } else if (xml.isStartElement() && xml.name() == QLatin1String("tag")) {
      const QString k = xml.attributes().value(QLatin1String("k")).toString();
      const QString v = xml.attributes().value(QLatin1String("v")).toString();
      if (k == QLatin1String("name")) name = v;
      if (k == QLatin1String("highway")) strasse = kStrassen.contains(v);
    } else if (xml.isEndElement() && xml.name() == QLatin1String("way") && strasse && gelesen(name).contains(u'\'')) {
      // Stored with the apostrophe the file has, since the test searches for exactly that
      // spelling. A street made of several ways enters the set once.
      namen.insert(name);
    }
  }
  return namen;
}

TEST(MonacoStrassenTest, EveryStreetNameWithAnApostropheIsFoundAsItIsWritten) {
  const QString osm = testing::sharedDataPath(QStringLiteral("osm/monaco.osm.gz"));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << osm.toStdString();
  testing::widgetApplication();
  QTemporaryDir programm;
  for (const char* unter : {"Maps/OSM/Updates", "Data/Debug"}) QDir(programm.path()).mkpath(QString::fromLatin1(unter));
  mapserver::testing::MakePoiDefinitions(programm.path());
  dbus::testing::PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  constexpr testing::KartenBox kMonaco{738000, 4376000, 751000, 4351000};
  const QString fehler = testing::fuelleOsmKarte(bus, programm.path(), osm, kMonaco);
  ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();

  const std::set<QString> namen = strassenMitApostroph(osm);
  // Without a minimum, an empty set would let the loop below pass without searching for anything.
  ASSERT_GE(namen.size(), 5u) << "Avenue d'Ostende, Boulevard d'Italie, ...";
  QTemporaryDir orteOrdner;
  OrteDatenbank orte{{orteOrdner.path(), QStringLiteral("Probe"), nullptr, nullptr}};
  KartenSuchDatenbanken such{programm.path(), orte};
  such.setzeDeutsch(false);  // the names as the file has them, not their German forms
  // The search box takes west, east, south, north, an order different from that of kMonaco.
  const SuchBoxGrenzen box{static_cast<qint32>(kMonaco.west), static_cast<qint32>(kMonaco.ost),
                           static_cast<qint32>(kMonaco.sued), static_cast<qint32>(kMonaco.nord)};
  for (const QString& name : namen) {
    const QList<SuchEintrag> gefunden = such.sucheStrassen(KartenArt::OSM, box, name, {});
    // Both sides are unified, so the kind of apostrophe does not matter, and an entry may carry
    // more text after the name. One fitting entry is enough; an empty result fails.
    const auto wieGeschrieben = [&](const SuchEintrag& e) { return gelesen(e.text).startsWith(gelesen(name)); };
    EXPECT_TRUE(std::any_of(gefunden.begin(), gefunden.end(), wieGeschrieben)) << name.toStdString() << " found " << gefunden.size();
  }
}

}  // namespace
}  // namespace korvian

/*
 * Tests the address list import, from splitting a line into fields up to complete runs of
 * OpenAddList. The plain tests call the parsing helpers directly, while the GeocoderTest fixture
 * hands OpenAddList a set of fake services whose callbacks record what it shows, copies or sends.
 * By default a run goes through the clipboard: a table goes out and a pasted answer is read back.
 * With Verbindung at 1 the addresses go to the navigator callback instead, which replies by
 * writing into the shared naviStatus. OpenAddList finds its columns by import name, so a mapping
 * has to be stored before each run.
 */
#include "main/poi/import/adress_liste.h"

#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "main/poi/import/adress_geocoder.h"
#include "main/poi/testing/export_fixture.h"
#include "main/shell/program_values/navigation_state.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

namespace korvian {
namespace {

const QString kListe = testing::sharedDataPath(QStringLiteral("gpx/umsonstdraussen.csv"));

// The mapping of the shared list: name, description, street, town and postcode.
AdressZuordnung umsonstZuordnung() {
  // Columns count from 0. A part not set here, such as Land, is stored as -1.
  AdressZuordnung z;
  z.spalte[AdressZuordnung::Name2] = 3;
  z.spalte[AdressZuordnung::B1] = 4;
  z.spalte[AdressZuordnung::Strasse] = 7;
  z.spalte[AdressZuordnung::Ort] = 8;
  z.spalte[AdressZuordnung::Plz] = 9;
  return z;
}

TEST(AdressListeTest, FieldsKeepQuotedSeparatorsAndTheSeparatorFollowsTheFirstLine) {
  // Quotes are removed, doubled ones included, so the third field is Main St without any quotes.
  // The empty field between two commas keeps its place, which the column numbers depend on.
  EXPECT_EQ(adressFelder(QStringLiteral("1,\"Shop, Bakery\",\"Main \"\"St\"\"\",,x"), u','),
            (QStringList{"1", "Shop, Bakery", "Main St", "", "x"}));
  EXPECT_EQ(adressFelder(QStringLiteral("a;\"b;c\";d"), u';'), (QStringList{"a", "b;c", "d"}));
  EXPECT_EQ(adressTrenner(QStringLiteral("Name;Straße;PLZ;Ort;Land")), QChar(u';'));
  EXPECT_EQ(adressTrenner(QStringLiteral("Name,Straße,PLZ,Ort")), QChar(u','));
  EXPECT_EQ(adressTrenner(QStringLiteral("Name,Straße;PLZ;Ort")), std::nullopt);
  // The three commas stand inside quotes and do not count, and the single semicolon outside them
  // is not enough for a decision.
  EXPECT_EQ(adressTrenner(QStringLiteral("\"a,b,c,d\";e")), std::nullopt);
}

TEST(AdressListeTest, AddressPartsAndThePoiText) {
  AdressZuordnung z;
  // Each of the eight parts takes the column of its own index, so the rows below list their fields
  // in the order of the enum.
  z.spalte = {0, 1, 2, 3, 4, 5, 6, 7};
  struct Fall {
    QStringList felder;
    const char* hausnummer;
    const char* ort;
    const char* text;
  };
  // The second case has its postcode inside the town field: ort is reduced to "Freising" while the
  // label keeps "85356 Freising". The country "DE" of the first case does not appear in the label.
  // The third label keeps its leading blank.
  const std::vector<Fall> faelle = {
      {{"Hans", "Meier", "Hauptstraße 12", "85356", "Freising", "DE", "Bio", "Hof"}, "12", "Freising",
       "Hans Meier - Hauptstraße 12 - 85356 Freising, Bio, Hof"},
      {{"", "Markt", "Am Markt", "", "85356 Freising", "", "", ""}, "", "Freising", "Markt - Am Markt - 85356 Freising"},
      {{"", "", "", "", "Ort", "", "", "x"}, "", "Ort", " Ort, x"},
  };
  for (const Fall& fall : faelle) {
    const Adresse a = adresseAus(fall.felder, z);
    EXPECT_EQ(a.hausnummer, QString::fromUtf8(fall.hausnummer)) << fall.text;
    EXPECT_EQ(a.ort, QString::fromUtf8(fall.ort)) << fall.text;
    EXPECT_EQ(a.poiText, QString::fromUtf8(fall.text));
  }
  EXPECT_EQ(adressPoiZeile(8.5, 48.25, QStringLiteral("x")), QStringLiteral("8.5,48.25,\"x\""));
}

TEST(AdressListeTest, TheMappingIsStoredPerImportName) {
  testing::PoiTestInstallation inst;
  // An import name without a stored mapping gives nullopt, not a mapping of defaults.
  EXPECT_EQ(AdressZuordnung::laden(QStringLiteral("Liste")), std::nullopt);
  AdressZuordnung z = umsonstZuordnung();
  z.trenner = u';';
  z.speichern(QStringLiteral("Liste"));
  const std::optional<AdressZuordnung> geladen = AdressZuordnung::laden(QStringLiteral("Liste"));
  ASSERT_TRUE(geladen);
  EXPECT_EQ(geladen->spalte, z.spalte);
  EXPECT_EQ(geladen->trenner, QChar(u';'));
  // Each part has its own registry value, named by the import name, an underscore and a part name.
  // These names are fixed by the stored data: renaming one would lose the mappings already saved.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kImportAddKey, QStringLiteral("Liste_Street")), "7");
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kImportAddKey, QStringLiteral("Liste_Land")), "-1");
}

TEST(AdressListeTest, TheGeocodersAnswerNeedsItsColumnNames) {
  // Without the coordinate columns the result is nullopt, which differs from an empty list for an
  // answer with no usable rows.
  EXPECT_EQ(geocoderAntwort(QStringLiteral("Address\tCity\r\nx\ty\r\n")), std::nullopt);
  const QString antwort = QStringLiteral(
      "Address\tCity\tZipcode\tState\tDescription\tbg_latitude\tbg_longitude\r\n"
      "a\tb\tc\td\tFound\t48.25\t8.5\r\n"
      "a\tb\tc\td\tZero\t0\t8.5\r\n"
      "short\tline\r\n"
      "a\tb\tc\td\tText\tx\t8.5\r\n"
      "a\tb\tc\td\tNaN\tnan\t8.5\r\n");
  EXPECT_EQ(geocoderAntwort(antwort), QStringList{QStringLiteral("8.5,48.25,\"Found\"")});
}

// The way points' gpxx addresses, in their order.
std::vector<std::array<QString, 3>> gpxAdressen() {
  QFile datei(testing::sharedDataPath(QStringLiteral("gpx/umsonstdraussen.gpx")));
  EXPECT_TRUE(datei.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&datei);
  std::vector<std::array<QString, 3>> adressen;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    // name() is the local name without its prefix, so the elements of the gpxx namespace match
    // below by their bare names.
    if (xml.name() == QLatin1String("wpt")) adressen.push_back({});
    // Before the first wpt there is no entry to fill, and back() on an empty vector would be
    // undefined.
    if (adressen.empty()) continue;
    // readElementText leaves the reader on the end tag of the same name, so the two comparisons
    // after it do not match. An address part that is absent stays an empty string.
    if (xml.name() == QLatin1String("StreetAddress")) adressen.back()[0] = xml.readElementText();
    if (xml.name() == QLatin1String("PostalCode")) adressen.back()[1] = xml.readElementText();
    if (xml.name() == QLatin1String("City")) adressen.back()[2] = xml.readElementText();
  }
  return adressen;
}

class GeocoderTest : public ::testing::Test {
 protected:
  // Runs after the member f is constructed, and stores the mapping under the import name that the
  // clipboard tests pass.
  void SetUp() override { umsonstZuordnung().speichern(QStringLiteral("umsonst")); }

  // The pointers and lambdas refer to this fixture, so the result must not outlive it. The
  // callbacks read navigator and antwort when called, not when dienste() runs.
  AdressDienste dienste() {
    AdressDienste d;
    d.naviStatus = &f.naviStatus;
    // Calling an empty std::function would throw, so a test that sets no navigator gets false.
    d.naviSenden = [this](int nr) { return navigator ? navigator(nr) : false; };
    d.clock = &f.uhr;
    d.info = [this](const QString& text) { infos.append(text); };
    d.zwischenablageSetzen = [this](const QString& text) { tabelle = text; };
    d.zwischenablageLesen = [this] { return antwort; };
    d.anleitung = [this] { ++anleitungen; };
    return d;
  }

  testing::ExportFixture f;
  std::function<bool(int)> navigator;
  QStringList infos;
  QString tabelle;
  QString antwort;
  int anleitungen = 0;
};

TEST_F(GeocoderTest, TheClipboardTableHoldsTheWayPointsAddresses) {
  // antwort is still empty, so reading the clipboard back yields no answer and the run ends with
  // the request to try again.
  OpenAddList(dienste(), kListe, QStringLiteral("umsonst"));
  // The table ends with a line break, which leaves an empty last piece: 2 + 78 + 1 = 81.
  const QStringList zeilen = tabelle.split(QStringLiteral("\r\n"));
  const std::vector<std::array<QString, 3>> gpx = gpxAdressen();
  ASSERT_EQ(gpx.size(), 78u);
  // The column names, the list's own header line as an address, then the 78 way points.
  ASSERT_EQ(zeilen.size(), 2 + 78 + 1);
  EXPECT_EQ(zeilen[0], QStringLiteral("Address\tCity\tZipcode\tState\tDescription"));
  for (size_t i = 0; i < gpx.size(); ++i) {
    const QStringList spalten = zeilen[static_cast<qsizetype>(i) + 2].split(u'\t');
    ASSERT_EQ(spalten.size(), 5) << i;
    // The table runs street, town, postcode, but gpxAdressen holds street, postcode, town, hence
    // the crossed indexes 1 and 2.
    EXPECT_EQ(spalten[0], gpx[i][0]) << i;
    EXPECT_EQ(spalten[2], gpx[i][1]) << i;
    EXPECT_EQ(spalten[1], gpx[i][2]) << i;
  }
  EXPECT_EQ(anleitungen, 1);
  EXPECT_EQ(infos.last(), QStringLiteral("Please try again and copy the datas from Internetbrowser to Clipboard.."));
}

TEST_F(GeocoderTest, APastedAnswerGivesOnePoiPerWayPoint) {
  // The coordinate columns have shorter names here than in the geocoderAntwort test; both
  // spellings must be recognised.
  antwort = QStringLiteral("Address\tCity\tZipcode\tState\tDescription\tbg_lat\tbg_lon\r\n");
  const QStringList csv = testing::readAll(kListe).isEmpty() ? QStringList() : QString::fromUtf8(testing::readAll(kListe)).split(u'\n');
  std::vector<std::pair<QString, QString>> punkte;
  for (qsizetype i = 1; i < csv.size(); ++i) {
    // trimmed() drops the CR that splitting at LF can leave. The empty piece after a final line
    // break has a single field and is passed over by the size check.
    const QStringList felder = adressFelder(csv[i].trimmed(), u',');
    if (felder.size() < 4) continue;
    // The list has the latitude in column 1 and the longitude in column 2, matching bg_lat and
    // bg_lon. punkte keeps them the other way round, as a POI line begins with the longitude.
    antwort += QStringLiteral("s\tc\tz\tD\t") + felder[3] + u'\t' + felder[1] + u'\t' + felder[2] + QStringLiteral("\r\n");
    punkte.emplace_back(felder[2], felder[1]);
  }
  const QStringList poiZeilen = OpenAddList(dienste(), kListe, QStringLiteral("umsonst"));
  ASSERT_EQ(poiZeilen.size(), 78);
  for (qsizetype i = 0; i < poiZeilen.size(); ++i) {
    EXPECT_TRUE(poiZeilen[i].startsWith(punkte[static_cast<size_t>(i)].first + u',' + punkte[static_cast<size_t>(i)].second + QStringLiteral(",\"")))
        << poiZeilen[i].toStdString();
  }
  EXPECT_EQ(infos.last(), QStringLiteral("Convert address to coordinates.."));
}

TEST_F(GeocoderTest, ALinkedNavigatorAnswersEachAddress) {
  const QString liste = f.inst.file(QStringLiteral("liste.csv"));
  testing::writeFile(liste, "Name,Strasse,PLZ,Ort\r\nA,Hauptstraße 12,85356,85356 Freising\r\nB,Nirgendwo 1,1,X\r\nC,Stumm 2,2,Y\r\n");
  AdressZuordnung z;
  z.spalte[AdressZuordnung::Name1] = 0;
  z.spalte[AdressZuordnung::Strasse] = 1;
  z.spalte[AdressZuordnung::Plz] = 2;
  z.spalte[AdressZuordnung::Ort] = 3;
  z.speichern(QStringLiteral("liste"));
  f.naviStatus.Verbindung = 1;
  // A marker value, to show at the end that the run puts the old status back.
  f.naviStatus.Strasse = QStringLiteral("vorher");
  QStringList gesendet;
  // Plays three outcomes: a position with Verbindung 0, an error code with ZielText, and silence,
  // where NeueDaten stays untouched and the caller has to give up waiting.
  navigator = [this, &gesendet](int nr) {
    NaviStatusRec& s = f.naviStatus;
    gesendet.append(QString::number(nr) + u' ' + s.Strasse + u'|' + s.Hausnummer + u'|' + s.PLZ + u'|' + s.Ort);
    if (s.Strasse.startsWith(QLatin1String("Haupt"))) {
      // 11.75 and 48.5 are exact as float, so the expected text needs no rounding digits.
      s.PosLon = 11.75f;
      s.PosLat = 48.5f;
      s.Verbindung = 0;
      s.NeueDaten = -1;
    } else if (s.Strasse.startsWith(QLatin1String("Nirgend"))) {
      s.Verbindung = 7;
      s.ZielText = QStringLiteral("unknown");
      s.NeueDaten = -1;
    }
    return true;
  };
  const qint64 vorher = f.uhr.tickMs();

  const QStringList zeilen = OpenAddList(dienste(), liste, QStringLiteral("liste"));

  // The label joins the postcode column and the town column as they stand, so 85356 appears twice;
  // the address sent to the navigator has it removed from the town.
  EXPECT_EQ(zeilen, QStringList{QStringLiteral("11.75,48.5,\"A - Hauptstraße 12 - 85356 85356 Freising\"")});
  // Entry 0 is the list's header line, which is sent like an address; this makes four sendings for
  // three addresses, and B the index 3.
  EXPECT_EQ(gesendet[1], QStringLiteral("5 Hauptstraße 12|12|85356|Freising"));
  EXPECT_EQ(gesendet.size(), 4);
  EXPECT_TRUE(infos.contains(QStringLiteral("Error get coordinate for Addressindex 3 - B \r\nunknown(7)")));
  // The silent one was waited for 201 pauses of 10 ms.
  EXPECT_GE(f.uhr.tickMs() - vorher, 2010);
  EXPECT_EQ(anleitungen, 0);
  // The navigator left 0 and 7 in Verbindung, so the 1 shows that the status from before the run
  // was restored.
  EXPECT_EQ(f.naviStatus.Verbindung, 1);
  EXPECT_EQ(f.naviStatus.Strasse, QStringLiteral("vorher"));
}

}  // namespace
}  // namespace korvian

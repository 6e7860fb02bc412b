// The shipped POI definitions: the tables hold together, the files of the program folder
// template are what the generator writes from them, and the kinds of a real extract are found.
#include "common/testing/shared_data.h"
#include "garmin/img/type_mapping.h"
#include "main/poi/poidata/poi_datenbank.h"
#include "main/poi/poidata/poi_symbole.h"
#include "main/poi/poidata/poi_tabellen.h"
#include "mapserver/import/poi_definitions.h"
#include "platform/dao/handles/dao.h"
#include "platform/stream/compressed_file_reader.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace korvian::poidata {
namespace {

const QString kShipped = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/POI/OSM");

// Read on first use and then shared by the tests. If the reading throws, the static stays
// uninitialised and the next call tries again.
const PoiTabellen& tabellen() {
  static const PoiTabellen t = ladePoiTabellen(QStringLiteral(POI_TABELLEN_DIR));
  return t;
}

// Every row of a table as text, in the order of its first column.
QStringList inhalt(const QString& datei, const QString& tabelle) {
  // Shared and read-only, as the shipped file itself is opened here.
  dao::Database db = dao::DBEngine::instance().Workspaces(0).OpenDatabase(datei, false, true);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(tabelle), dao::dbOpenForwardOnly);
  QStringList zeilen;
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList felder;
    // The column name goes into the text too, so a renamed or moved column shows up as a
    // difference, not just a changed value.
    for (int i = 0; i < rs.FieldCount(); ++i) felder << rs.Fields(i).Name() + QLatin1Char('=') + rs.Fields(i).toString();
    zeilen << felder.join(QLatin1Char('|'));
  }
  db.Close();
  // Makes the comparison independent of the order in which the rows are stored. The order is that
  // of text: "POIID=10000" comes before "POIID=7".
  zeilen.sort();
  return zeilen;
}

// The ids carry the tree: a kind belongs to the key node of its thousand, and a key node to the
// root given by its POIIndex without the last digit. Kind 21235 thus needs key node 21000, and a
// POIIndex of 23 would mean root 2.
TEST(PoiDatenTest, KindsLieInsideTheBlocksOfTheirKeyNodes) {
  std::map<int, int> wurzelVon;  // key node id -> root id
  std::set<int> wurzeln;
  for (const PoiSchluessel& k : tabellen().schluessel) {
    if (k.POIID < 100) {
      wurzeln.insert(k.POIID);
    } else {
      EXPECT_EQ(k.POIID % 1000, 0) << k.POIID;
      wurzelVon[k.POIID] = k.POIIndex / 10;
    }
  }
  // Checked after the loop, because a key node may stand before its root in the table.
  for (const auto& [schluessel, wurzel] : wurzelVon) EXPECT_TRUE(wurzeln.count(wurzel)) << schluessel;
  std::set<int> ids;
  for (const PoiWert& w : tabellen().werte) {
    EXPECT_TRUE(ids.insert(w.POIID).second) << "twice: " << w.POIID;
    // Multiples of 1000 are left to the key nodes.
    EXPECT_NE(w.POIID % 1000, 0) << w.POIID;
    // The integer division drops the last three digits. An id below 1000 gives 0, which is no key
    // node, and fails as well.
    EXPECT_TRUE(wurzelVon.count(w.POIID / 1000 * 1000)) << "no key node for " << w.POIID;
  }
  // The group codes the import gives, each with a key node (the block of its ten-thousand).
  for (int gruppe : {10000, 20000, 30000, 40000, 50000, 60000, 61000, 62000, 65000, 70000, 80000}) {
    EXPECT_TRUE(wurzelVon.count(gruppe)) << gruppe;
  }
}

// Tries the 65536 values of a 16-bit type and asks for a row in POIValues for each kind the
// mapping returns; an id of 0 is passed over.
TEST(PoiDatenTest, EveryKindOfTheGarminReaderHasARow) {
  std::set<int> ids;
  for (const PoiWert& w : tabellen().werte) ids.insert(w.POIID);
  int arten = 0;
  for (int typ = 0; typ <= 0xFFFF; ++typ) {
    const int id = garmin::GetPOIID(typ).POIID;
    if (id == 0) continue;
    ++arten;
    EXPECT_TRUE(ids.count(id)) << "Garmin type 0x" << std::hex << typ << std::dec << ": kind " << id;
  }
  // Guards against passing with nothing compared, as a mapping that gave 0 throughout would skip
  // every type. It counts types, so several types with the same kind count separately.
  EXPECT_GT(arten, 60);
}

TEST(PoiDatenTest, EveryIconNamedExists) {
  std::set<QString> dateien;
  // Names without the four characters of ".png", the form in which the tables give them.
  for (const QString& datei : QDir(kShipped).entryList({QStringLiteral("*.png")})) dateien.insert(datei.chopped(4));
  for (const PoiWert& w : tabellen().werte) {
    // A family is looked up by its base icon here; its members follow further down.
    EXPECT_TRUE(dateien.count(QString(w.POIIcon).remove(QStringLiteral("#1")))) << w.POIIcon.toStdString();
  }
  for (const PoiSchluessel& k : tabellen().schluessel) {
    // Roots, with ids below 100, are not asked for an icon. The others have one named after their
    // id, such as "21000.png".
    if (k.POIID >= 100) {
      EXPECT_TRUE(dateien.count(QString::number(k.POIID))) << "category icon " << k.POIID;
    }
  }
  for (const PoiFamilienglied& g : tabellen().familien) EXPECT_TRUE(dateien.count(g.name())) << g.name().toStdString();
  EXPECT_TRUE(dateien.count(QStringLiteral("pizza")));
  // The kinds the vector map gives a family (cuisine and stars) carry "#1".
  for (int id : {21235, 21495, 30035}) {
    const auto w = std::find_if(tabellen().werte.begin(), tabellen().werte.end(),
                                [id](const PoiWert& wert) { return wert.POIID == id; });
    // Has to stop the test, since the next line dereferences the iterator.
    ASSERT_NE(w, tabellen().werte.end()) << id;
    EXPECT_TRUE(w->POIIcon.contains(QStringLiteral("#1"))) << id;
  }
}

// Generates everything anew into a temporary folder and compares it with the shipped files. After
// a change to the tables or the drawing code it fails until the generator has been run again. The
// databases are compared by their rows, not by their bytes.
TEST(PoiDatenTest, ShippedFilesAreWhatTheGeneratorWrites) {
  QTemporaryDir ordner;
  const QString neu = ordner.filePath(QStringLiteral("POIData.mdb"));
  schreibePoiDatenbank(tabellen(), neu);
  for (const QString& tabelle : {QStringLiteral("POIKey"), QStringLiteral("POIValues"), QStringLiteral("POIInfo")}) {
    EXPECT_EQ(inhalt(kShipped + QStringLiteral("/POIData.mdb"), tabelle), inhalt(neu, tabelle)) << tabelle.toStdString();
  }
  schreibePoiSymbole(tabellen(), QStringLiteral(POI_SYMBOL_DIR), ordner.path());
  for (const QString& datei : QDir(ordner.path()).entryList({QStringLiteral("*.png")})) {
    const QImage geliefert(QDir(kShipped).filePath(datei));
    // A file that is missing loads as a null image, so this catches an icon that was generated but
    // not shipped.
    ASSERT_FALSE(geliefert.isNull()) << "not shipped: " << datei.toStdString();
    // Both sides are brought to one format, so that just the pixels decide and not the format the
    // PNG was loaded in.
    EXPECT_EQ(geliefert.convertToFormat(QImage::Format_ARGB32),
              QImage(ordner.filePath(datei)).convertToFormat(QImage::Format_ARGB32))
        << datei.toStdString();
  }
}

TEST(PoiDatenTest, TranslationsSeekByTheirOriginalText) {
  dao::Database db = dao::DBEngine::instance().Workspaces(0).OpenDatabase(kShipped + QStringLiteral("/POIData.mdb"),
                                                                          false, true);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("POIInfo"));
  // Seek works on the current index, so this has to come before it.
  rs.setIndex(QStringLiteral("original"));
  rs.Seek(QStringLiteral("="), {QStringLiteral("opening_hours")});
  ASSERT_FALSE(rs.NoMatch());
  // The "#1" is part of the stored text and comes back unfilled.
  EXPECT_EQ(rs.Fields(QStringLiteral("english")).toString(), QStringLiteral("Opening hours: #1"));
  EXPECT_EQ(rs.Fields(QStringLiteral("french")).toString(), QStringLiteral("Horaires : #1"));
  rs.Close();
  db.Close();
}

// Works on copies of all five tables, so that the row appended below is the only thing that
// differs from tables known to load.
TEST(PoiDatenTest, TablesRefuseBrokenRows) {
  QTemporaryDir ordner;
  for (const char* name : {"POIKey.tsv", "POIValues.tsv", "POIInfo.tsv", "Symbole.tsv", "Familien.tsv"}) {
    QFile::copy(QStringLiteral(POI_TABELLEN_DIR "/") + QLatin1String(name), ordner.filePath(QLatin1String(name)));
  }
  QFile datei(ordner.filePath(QStringLiteral("POIKey.tsv")));
  // The copy takes over the permissions of its source, and a read-only one could not be opened for
  // appending.
  QFile::setPermissions(datei.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  ASSERT_TRUE(datei.open(QIODevice::Append));
  // Five fields, so the row passes the count check and fails at the number "7x".
  datei.write("7x\t7\tA\tB\tC\n");
  // Writes out the buffered row before the table is read again.
  datei.close();
  EXPECT_THROW(ladePoiTabellen(ordner.path()), TabellenFehler);
}

// The values of the shop, amenity and tourism tags of an extract with their counts.
std::map<QString, std::map<QString, int>> zaehleWerte(const QString& extrakt) {
  CompressedFileReader leser;
  // EXPECT and not ASSERT, which needs a function returning void.
  EXPECT_TRUE(leser.open(extrakt)) << leser.errorText().toStdString();
  static const QRegularExpression tag(QStringLiteral("<tag k=\"(shop|amenity|tourism)\" v=\"([^\"]*)\""));
  std::map<QString, std::map<QString, int>> zahlen;
  QByteArray rest;
  char puffer[1 << 16];
  // Reads the extract in pieces of 64 KiB, so the unpacked text is never held as a whole.
  for (qint64 n; (n = leser.read(puffer, sizeof puffer)) > 0;) {
    rest.append(puffer, n);
    // Only whole lines are searched. The piece after the last line break waits in rest for the
    // next read, as a tag or a UTF-8 character may be split there.
    const qsizetype ende = rest.lastIndexOf('\n');
    if (ende < 0) continue;
    for (const auto& treffer : tag.globalMatch(QString::fromUtf8(rest.left(ende)))) {
      ++zahlen[treffer.captured(1)][treffer.captured(2)];
    }
    rest.remove(0, ende + 1);
  }
  return zahlen;
}

// Takes up to 20 of the most frequent values of each tag from a real extract and looks them up
// through PoiDefinitions, on a copy of the shipped database in a temporary program folder.
TEST(PoiDatenTest, TheMostFrequentKindsOfARealExtractAreFound) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  const auto zahlen = zaehleWerte(testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2")));
  QTemporaryDir ordner;
  QDir(ordner.path()).mkpath(QStringLiteral("POI/OSM"));
  ASSERT_TRUE(QFile::copy(kShipped + QStringLiteral("/POIData.mdb"), ordner.filePath(QStringLiteral("POI/OSM/POIData.mdb"))));
  mapserver::PoiDefinitions definitionen(ordner.path());
  ASSERT_TRUE(definitionen.available());
  const std::map<QString, int> gruppen{{QStringLiteral("shop"), 10000}, {QStringLiteral("amenity"), 20000},
                                       {QStringLiteral("tourism"), 30000}};
  for (const auto& [schluessel, gruppe] : gruppen) {
    std::vector<std::pair<int, QString>> rang;
    // Negated counts make the ascending sort put the most frequent value first: 40 and 12 become
    // -40 and -12. Equal counts are ordered by name.
    for (const auto& [wert, anzahl] : zahlen.at(schluessel)) rang.emplace_back(-anzahl, wert);
    std::sort(rang.begin(), rang.end());
    ASSERT_GE(rang.size(), 10u) << schluessel.toStdString();
    rang.resize(std::min<size_t>(rang.size(), 20));
    for (const auto& [anzahl, wert] : rang) {
      mapserver::col_IDPoint knoten;
      // The search starts from the bare group code and is expected to replace it with a kind of
      // that group: for shop, more than 10000 and less than 20000. An unchanged code therefore
      // fails.
      knoten.TypID = gruppe;
      knoten.Level = -1;
      knoten.Value = wert;
      definitionen.SearchPOIData(knoten);
      EXPECT_GT(knoten.TypID, gruppe) << schluessel.toStdString() << "=" << wert.toStdString() << " (" << -anzahl << ")";
      EXPECT_LT(knoten.TypID, gruppe + 10000) << wert.toStdString();
    }
  }
}

}  // namespace
}  // namespace korvian::poidata

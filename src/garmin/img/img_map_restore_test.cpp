/*
 * Checks that a map set up from recorded header facts behaves like one that parsed its subfile
 * headers. The first test records the facts of a shared map, destroys the type texts in a copy's
 * subfile headers and compares everything decoded from both. The second feeds in facts with one
 * impossible value and expects a refusal, then a quiet return to reading the header. Both rely on
 * the two maps having the same directory, since facts are filed by directory index.
 */
#include "garmin/img/img_map.h"

#include "garmin/img/testing/img_test_data.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

using testing::sharedDataPath;

// Every decoded object of every subdivision of every tile, and the place sections, as text.
QStringList decodedText(ImgMap& map) {
  // Walks the tiles in name order, so the lists of two maps can be compared line by line. The map
  // must hold an RGN reader for each TRE reader, as the result of rgnOf is used unchecked; a
  // missing LBL reader just ends the tile early.
  QStringList out;
  for (auto& [name, tre] : map.TREReaders) {
    out << QStringLiteral("tile %1 %2 %3 %4 %5 %6").arg(name, tre.LevelInfo).arg(tre.BNorth).arg(tre.BEast).arg(tre.BSouth).arg(tre.BWest);
    // Loads the subdivisions that SubDivs hands out in the loop below.
    tre.ReadSubDivs(nullptr);
    for (const Garmin_RGNSubDiv& sub : tre.SubDivs()) {
      const DecodedSubdivision decoded = map.rgnOf(name)->CacheRGN(sub, map.labelsOf(name), {});
      // The cache flag and the pending error are part of the text, so a subdivision that fails in
      // just one of the maps shows up as a difference.
      out << QStringLiteral("sub %1 %2 %3 %4").arg(sub.IndexID).arg(decoded.ShowPoints).arg(decoded.Cached).arg(decoded.PendingError);
      for (const GarminNode& n : decoded.nodes) {
        out << QStringLiteral("node %1 %2 %3 %4 %5").arg(n.Name).arg(n.Lon).arg(n.Lat).arg(n.TypID).arg(n.indexNumber);
      }
      for (const GarminPoi& p : decoded.pois) {
        out << QStringLiteral("poi %1 %2 %3 %4 %5").arg(p.POIName).arg(p.Lon).arg(p.Lat).arg(p.POIID).arg(p.POIInfo);
      }
      for (const GarminShape& s : decoded.shapes) {
        out << QStringLiteral("shape %1 %2 %3 %4 %5").arg(s.Name, s.searchNames.join(u'|')).arg(s.TypID).arg(s.points.size()).arg(s.WayID);
      }
    }
    Garmin_LBL* lbl = map.labelsOf(name).lbl;
    if (!lbl) continue;
    out << lbl->ReadCountries();
    for (const LblRegion& region : lbl->ReadRegions()) out << QStringLiteral("region %1 %2").arg(region.name).arg(region.countryIndex);
    for (const LblCity& city : lbl->ReadCities()) {
      out << QStringLiteral("city %1 %2 %3 %4").arg(city.pointIndex).arg(city.subdivision).arg(city.regionIndex).arg(city.countryIndex);
    }
  }
  return out;
}

// A copy of the shared map that no subfile header can be read from; empty for a masked file.
QString copyWithoutSubfileHeaders(const QString& source, const QTemporaryDir& dir) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return QString();
  QByteArray bytes = in.readAll();
  if (testing::overwriteSubfileTypeTexts(bytes) < 5) return QString();
  const QString path = dir.filePath(QStringLiteral("headless.img"));
  QFile out(path);
  // A short write counts as failure too, since a truncated copy would fail for reasons other than
  // its headers.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return QString();
  return path;
}

TEST(ImgMapRestore, RestoredReadersDecodeWhatParsedReadersDecodeWithoutReadingASubfileHeader) {
  for (const char* name : {"liechtenstein-cp1252.img", "liechtenstein-label6.img", "monaco-cp1252.img"}) {
    const auto parsed = testing::openSharedMap(QString::fromLatin1(name));
    if (!parsed) KORVIAN_MISSING_SHARED_DATA() << "img/" << name;
    ASSERT_TRUE(parsed->map->ReadGarminHead()) << name;
    // Recorded before anything is decoded, so the facts hold what setting up the headers yields by
    // itself.
    const StoredReaderFacts facts = parsed->map->readerFacts();
    EXPECT_EQ(facts.tre.size(), parsed->map->TREReaders.size()) << name;
    const QStringList expected = decodedText(*parsed->map);

    QTemporaryDir dir;
    const QString headless = copyWithoutSubfileHeaders(sharedDataPath(QStringLiteral("img/") + QLatin1String(name)), dir);
    ASSERT_FALSE(headless.isEmpty()) << name;
    HugeBinaryFile file;
    file.OpenFile(headless);
    {
      // The counter-check: without facts this copy must produce errors. Otherwise the success of
      // the restored map below would not show that it did without the headers.
      ImgMap read(file);
      ASSERT_TRUE(read.ReadContainer()) << name;
      read.SetUpReaders();
      EXPECT_FALSE(read.setupErrors.isEmpty()) << name << ": the headers were not overwritten";
    }
    ImgMap restored(file);
    // The copy's container header and directory are still readable, so they come from the file;
    // just the subfile headers are replaced by facts.
    ASSERT_TRUE(restored.ReadContainer()) << name;
    restored.SetUpReaders(&facts);
    EXPECT_TRUE(restored.setupErrors.isEmpty()) << name << ": " << restored.setupErrors.join(u'\n').toStdString();
    // Levels and box are not stored themselves: setUpReader derives them again from each restored
    // TRE reader.
    EXPECT_EQ(restored.LevelUsed, parsed->map->LevelUsed) << name;
    EXPECT_EQ(restored.LeftLon, parsed->map->LeftLon) << name;
    EXPECT_EQ(restored.TopLat, parsed->map->TopLat) << name;
    // Compares the decoded contents, which are still read from the copy; the facts replace no more
    // than the headers.
    EXPECT_EQ(decodedText(restored), expected) << name;
  }
}

TEST(ImgMapRestore, FactsNoHeaderCanHoldAreRefusedAndTheHeaderIsReadInstead) {
  const auto parsed = testing::openSharedMap(QStringLiteral("monaco-cp1252.img"));
  if (!parsed) KORVIAN_MISSING_SHARED_DATA() << "img/monaco-cp1252.img";
  ASSERT_TRUE(parsed->map->ReadGarminHead());
  const StoredReaderFacts good = parsed->map->readerFacts();
  ASSERT_FALSE(good.tre.empty());
  ASSERT_FALSE(good.lbl.empty());
  ASSERT_FALSE(good.net.empty());
  Garmin_TRE& tre = parsed->map->TREReaders.begin()->second;
  Garmin_LBL& lbl = parsed->map->LBLReaders.begin()->second;
  Garmin_NET& net = parsed->map->NETReaders.begin()->second;

  // In turn: an incomplete group of three, a first field that is no number, a level of 16 where 15
  // is the highest, a negative third number, and 17 groups where LevelUsed has 16 places.
  for (const char* levelInfo : {"1,2", "x,20,1,", "16,20,1,", "0,24,-1,", "0,24,1,0,24,1,0,24,1,0,24,1,0,24,1,0,24,1,"
                                                                         "0,24,1,0,24,1,0,24,1,0,24,1,0,24,1,0,24,1,"
                                                                         "0,24,1,0,24,1,0,24,1,0,24,1,0,24,1,"}) {
    Garmin_TRE::HeaderFacts facts = good.tre.begin()->second;
    facts.LevelInfo = QString::fromLatin1(levelInfo);
    EXPECT_FALSE(tre.restoreHeader(facts)) << levelInfo;
  }
  EXPECT_EQ(tre.LevelInfo, good.tre.begin()->second.LevelInfo) << "a refused restore changes nothing";
  // 0 and 3 are not powers of two; 256 is one, but does not fit in a byte.
  for (const qint32 multiplier : {0, 3, 256}) {
    Garmin_LBL::HeaderFacts facts = good.lbl.begin()->second;
    facts.DataOffsetMulti = multiplier;
    EXPECT_FALSE(lbl.restoreHeader(facts)) << multiplier;
  }
  // The facts are good except for one field, so the refusal can be put down to that field.
  Garmin_LBL::HeaderFacts badSection = good.lbl.begin()->second;
  badSection.Cities.length = -1;
  EXPECT_FALSE(lbl.restoreHeader(badSection));
  Garmin_NET::HeaderFacts badShift = good.net.begin()->second;
  badShift.RoadsShift = 8;
  EXPECT_FALSE(net.restoreHeader(badShift));

  // A map restored from facts of which one is unusable reads that reader's header.
  StoredReaderFacts mixed = good;
  // One TRE entry is spoiled and the others stay good, so restored and parsed headers mix within a
  // single map.
  mixed.tre.begin()->second.LevelInfo = QStringLiteral("garbage");
  ImgMap restored(parsed->file);
  ASSERT_TRUE(restored.ReadContainer());
  restored.SetUpReaders(&mixed);
  // Falling back to the header is not reported as an error; the level text below shows that the
  // header was really read.
  EXPECT_TRUE(restored.setupErrors.isEmpty());
  EXPECT_EQ(restored.TREReaders.begin()->second.LevelInfo, good.tre.begin()->second.LevelInfo);
}

}  // namespace
}  // namespace korvian::garmin

/*
 * Decodes sample maps through ImgMap and compares the results with fixed values, with the tiles'
 * own counts and with OpenStreetMap data of the same area. After readMap has read the head, a test
 * takes a tile's TRE reader and finds the matching RGN and label readers by tile name. Objects are
 * decoded in two ways: CacheRGN takes one subdivision directly, while ShowGarmin walks one level
 * within a box and fills a store. That walk leaves cached marks and counters in the tile reader,
 * so the order of calls on one map matters.
 */
#include "garmin/img/img_map.h"

#include "garmin/img/map_units.h"
#include "garmin/img/testing/img_test_data.h"
#include "garmin/img/testing/osm_streets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace korvian::garmin {
namespace {

using testing::CollectingStore;
using testing::openSharedMap;

using testing::kWholeWorld;
// The two Liechtenstein maps must hold the same objects in the same order, because the label test
// pairs them by index.
const char* const kMaps[] = {"liechtenstein-cp1252.img", "liechtenstein-label6.img", "monaco-cp1252.img"};

// Returns null when the shared map cannot be opened, which callers must test before use. A failed
// head check is only recorded, so the map is still returned and the calling test goes on.
std::unique_ptr<testing::OpenedMap> readMap(const char* name) {
  auto opened = openSharedMap(QString::fromLatin1(name));
  if (opened) {
    EXPECT_TRUE(opened->map->ReadGarminHead()) << opened->map->LastError.toStdString();
    EXPECT_TRUE(opened->map->setupErrors.isEmpty()) << opened->map->setupErrors.join(u'\n').toStdString();
  }
  return opened;
}

// Every subdivision of every level of every tile, decoded.
std::vector<DecodedSubdivision> decodeAll(ImgMap& map) {
  std::vector<DecodedSubdivision> all;
  for (auto& [name, tre] : map.TREReaders) {
    // Fills the list that SubDivs() returns, so it has to come before the loop.
    tre.ReadSubDivs(nullptr);
    for (const Garmin_RGNSubDiv& sub : tre.SubDivs()) {
      // No level, box or cached mark is tested here, so the result does not depend on what an
      // earlier ShowGarmin call has visited.
      all.push_back(map.rgnOf(name)->CacheRGN(sub, map.labelsOf(name), {}));
    }
  }
  return all;
}

TEST(ImgMapRealFiles, DirectoryAndHeader) {
  for (const char* name : kMaps) {
    const auto opened = readMap(name);
    if (!opened) KORVIAN_MISSING_SHARED_DATA() << "img/" << name;
    const ImgMap& map = *opened->map;
    std::set<QString> types;
    // A subfile may take several directory slots with the same type, so a set is used to ask only
    // whether a type occurs.
    for (const Garmin_IMGSubFile& entry : map.SubFileList) types.insert(entry.Typ);
    for (const char* type : {"TRE", "RGN", "LBL", "NET", "NOD"}) {
      EXPECT_TRUE(types.count(QString::fromLatin1(type))) << name << " lacks " << type;
    }
    EXPECT_EQ(map.TREReaders.size(), 1U) << name;
    EXPECT_EQ(map.RGNReaders.size(), 1U) << name;
    EXPECT_EQ(map.NODReaders.size(), 1U) << name;
    EXPECT_EQ(map.header.TxtCreate, QStringLiteral("12.12.2026")) << name;
  }

  const auto label6 = readMap("liechtenstein-label6.img");
  ASSERT_TRUE(label6);
  const ImgMap& map = *label6->map;
  EXPECT_EQ(map.header.TxtDescription, QStringLiteral("li6"));
  EXPECT_EQ(map.header.TxtInfo, QStringLiteral("Offset First SubFile: 0x1200 / Block: 512"));
  EXPECT_EQ(map.header.TxtUpdate, QStringLiteral("12.2026"));
  // The RGN subfile fills two directory slots and gets one reader at its first block.
  EXPECT_EQ(std::count_if(map.SubFileList.begin(), map.SubFileList.end(),
                          [](const Garmin_IMGSubFile& e) { return e.Typ == QLatin1String("RGN"); }),
            2);
  // 9 * 512 is 4608, or 0x1200, the same offset that the info text above gives for the first
  // subfile.
  EXPECT_EQ(map.RGNReaders.begin()->second.Offset, 9 * 512);
  EXPECT_EQ(map.LBLReaders.begin()->second.Encoding, LabelEncoding::SixBit);
  // Levels 0 to 4 must be marked as used and 5 to 15 as unused.
  for (int level = 0; level < 16; ++level) EXPECT_EQ(map.LevelUsed[level], level <= 4) << level;
  // Read in groups of three, the text starts its groups with the levels 4, 3, 2, 1 and 0, which
  // agrees with the five used levels checked above.
  EXPECT_EQ(map.TREReaders.begin()->second.LevelInfo, QStringLiteral("4,17,1,3,18,1,2,20,4,1,22,18,0,24,41,"));
}

// Reads the <bounds> element at the start of a (packed) OSM file.
ViewBox osmBounds(const QString& path) {
  CompressedFileReader input;
  // An empty box stands for a file that cannot be opened; the caller detects it by a MaxLat of
  // zero.
  if (!input.open(path)) return {};
  QByteArray head(4096, '\0');
  // Cuts the buffer to the bytes really read. A negative result from a failed read counts as 0 and
  // leaves nothing to search.
  head.truncate(std::max<qint64>(input.read(head.data(), head.size()), 0));
  // Takes the text between the quotes after the first key=" in the head. For maxlat="47.27" it
  // skips the 6 letters of the key and 2 more characters, then cuts at the closing quote to get
  // 47.27. A missing key gives 0.
  const auto value = [&head](const char* key) {
    const qsizetype at = head.indexOf(QByteArray(key) + "=\"");
    return at < 0 ? 0.0f : head.mid(at + qstrlen(key) + 2).split('"').front().toFloat();
  };
  // ViewBox takes its maxima first: longitude, latitude, then the minima in the same order.
  return {value("maxlon"), value("maxlat"), value("minlon"), value("minlat")};
}

TEST(ImgMapRealFiles, PlaceSectionsNameCountriesAndPointCities) {
  for (const char* name : {"liechtenstein-cp1252.img", "liechtenstein-label6.img"}) {
    const auto opened = readMap(name);
    if (!opened) KORVIAN_MISSING_SHARED_DATA() << "img/" << name;
    ImgMap& map = *opened->map;
    // Taking the first tile is enough because these maps have exactly one TRE reader, as
    // DirectoryAndHeader checks.
    auto& [tileName, tre] = *map.TREReaders.begin();
    Garmin_LBL& lbl = map.LBLReaders.at(tileName);
    EXPECT_EQ(lbl.ReadCountries(), (QStringList{QStringLiteral("Country"), QStringLiteral("Liechtenstein")}));
    EXPECT_TRUE(lbl.ReadRegions().empty());

    // Every point city names an indexed point with a label in its subdivision.
    tre.ReadSubDivs(nullptr);
    const std::vector<LblCity> cities = lbl.ReadCities();
    ASSERT_EQ(cities.size(), 22U);
    QStringList labelCities;
    for (const LblCity& city : cities) {
      // A city is either a label of its own with a country, or a reference to a point inside a
      // subdivision. Only the second kind goes through the lookup below.
      if (!city.isPoint) {
        labelCities.append(lbl.ReadLBL(city.labelOffset));
        // Countries are counted from 1, so the two names read above have the indexes 1 and 2, and
        // 0 is not accepted.
        EXPECT_TRUE(city.countryIndex == 1 || city.countryIndex == 2) << city.countryIndex;
        continue;
      }
      // These two checks must stop the test on failure, because the number is used as a vector
      // index next. Subdivisions count from 1, so number 1 is slot 0.
      ASSERT_GE(city.subdivision, 1);
      ASSERT_LE(city.subdivision, tre.MaxSubDivs);
      const DecodedSubdivision objects = map.rgnOf(tileName)->CacheRGN(
          tre.SubDivs()[static_cast<std::size_t>(city.subdivision) - 1], map.labelsOf(tileName), {});
      // The city's point index is matched with the number stored in the node, not with the node's
      // place in the vector.
      const auto node = std::find_if(objects.nodes.begin(), objects.nodes.end(),
                                     [&city](const GarminNode& n) { return n.indexNumber == city.pointIndex; });
      ASSERT_NE(node, objects.nodes.end()) << name << " city at " << city.subdivision << "/" << city.pointIndex;
      EXPECT_FALSE(node->Name.isEmpty());
      EXPECT_LT(node->TypID, 0x1200) << "a place type";
    }
    // The capital is looked for among the cities that carry their own label, not among the point
    // cities.
    EXPECT_TRUE(labelCities.contains(QStringLiteral("Vaduz"))) << labelCities.join(u',').toStdString();
  }
}

TEST(ImgMapRealFiles, MapBoundsEncloseTheExtract) {
  const auto opened = readMap("liechtenstein-cp1252.img");
  if (!opened) KORVIAN_MISSING_SHARED_DATA() << "img/liechtenstein-cp1252.img";
  const ViewBox osm = osmBounds(testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2")));
  ASSERT_NE(osm.MaxLat, 0.0f) << "no OSM bounds";
  // mkgmap rounds the bounds to whole map units.
  const float unit = static_cast<float>(kDegreesPerUnit);
  const ImgMap& map = *opened->map;
  EXPECT_LE(map.LeftLon, osm.MinLon + unit);
  EXPECT_GE(map.RightLon, osm.MaxLon - unit);
  EXPECT_LE(map.BotLat, osm.MinLat + unit);
  EXPECT_GE(map.TopLat, osm.MaxLat - unit);
  // The checks above would also pass for a map that is far too large, so the width gets an upper
  // limit as well.
  EXPECT_LT(map.RightLon - map.LeftLon, osm.MaxLon - osm.MinLon + 0.01f);
}

TEST(ImgMapRealFiles, EverySubdivisionOfEveryLevelDecodes) {
  for (const char* name : kMaps) {
    const auto opened = readMap(name);
    if (!opened) KORVIAN_MISSING_SHARED_DATA() << "img/" << name;
    ImgMap& map = *opened->map;
    for (auto& [tileName, tre] : map.TREReaders) {
      for (const TreLevel& level : tre.levels()) {
        // A new store for each level keeps the counts below limited to one call of ShowGarmin.
        CollectingStore store;
        tre.ShowGarmin(level.zoom, kWholeWorld, map.rgnOf(tileName), map.labelsOf(tileName), store);
        // Readers park their error texts in the source, so a walk that went wrong has to be
        // noticed here.
        EXPECT_TRUE(map.source().PendingError.isEmpty()) << name << ": " << map.source().PendingError.toStdString();
        // Subdivisions whose ObjTyp is 0 must not reach the store, so they are left out of the
        // expected count.
        const auto withObjects = std::count_if(tre.SubDivs().begin(), tre.SubDivs().end(), [&](const Garmin_RGNSubDiv& s) {
          return s.Level == level.zoom && s.ObjTyp != 0;
        });
        EXPECT_EQ(static_cast<qsizetype>(store.stored.size()), withObjects) << name << " level " << level.zoom;
        qint32 objects = 0;
        for (const DecodedSubdivision& sub : store.stored) {
          EXPECT_TRUE(sub.Cached);
          objects += sub.ShowPoints;
        }
        // The reader's counter covers the last walk only: it must equal the sum over this level's
        // store, without the levels walked before.
        EXPECT_EQ(tre.ShowPoints, objects);
      }
      // Object identities are unique within the file.
      std::set<qint64> nodeIds;
      // Ways have their own set, so a way may share a number with a node. Nodes and points of
      // interest share one set and must differ from each other too.
      std::set<qint64> wayIds;
      // This covers the levels together, so an object drawn on two levels needs a different
      // identity on each.
      for (const DecodedSubdivision& sub : decodeAll(map)) {
        for (const GarminNode& node : sub.nodes) EXPECT_TRUE(nodeIds.insert(node.NodeID).second);
        for (const GarminPoi& poi : sub.pois) EXPECT_TRUE(nodeIds.insert(poi.NodeID).second);
        for (const GarminShape& shape : sub.shapes) EXPECT_TRUE(wayIds.insert(shape.WayID).second);
      }
      EXPECT_GT(wayIds.size(), 1000U) << name;
    }
  }
}

TEST(ImgMapRealFiles, ViewWalkDecodesOnlyWhatMeetsTheBoxOnce) {
  const auto opened = readMap("liechtenstein-cp1252.img");
  if (!opened) KORVIAN_MISSING_SHARED_DATA() << "img/liechtenstein-cp1252.img";
  ImgMap& map = *opened->map;
  auto& [name, tre] = *map.TREReaders.begin();
  // A box of 0.02 degrees each way, about 1.5 km wide and 2.2 km high, given with the maxima
  // first.
  const ViewBox vaduz{9.53f, 47.15f, 9.51f, 47.13f};
  CollectingStore store;
  tre.ShowGarmin(0, vaduz, map.rgnOf(name), map.labelsOf(name), store);
  const std::size_t first = store.stored.size();
  EXPECT_GT(first, 0U);
  // Together with the check before it, this shows that the box selects some subdivisions without
  // taking in the whole level.
  EXPECT_LT(first, 41U);
  EXPECT_LT(tre.ShowDivs, tre.MaxSubDivs);
  // The same store is passed again, so anything decoded twice would make it grow. The zero in
  // ShowPoints shows that the counter takes in newly decoded objects only.
  tre.ShowGarmin(0, vaduz, map.rgnOf(name), map.labelsOf(name), store);
  EXPECT_EQ(store.stored.size(), first) << "cached subdivisions are not decoded again";
  EXPECT_EQ(tre.ShowPoints, 0);

  // After a reset the cache's marks decide again.
  tre.Reset();
  // An empty store makes the number of subdivisions decoded after the reset directly comparable
  // with the first walk.
  CollectingStore fresh;
  tre.ShowGarmin(0, vaduz, map.rgnOf(name), map.labelsOf(name), fresh);
  EXPECT_EQ(fresh.stored.size(), first);
  // A level the tile does not have decodes nothing.
  CollectingStore none;
  tre.ShowGarmin(9, kWholeWorld, map.rgnOf(name), map.labelsOf(name), none);
  EXPECT_TRUE(none.stored.empty());
  EXPECT_EQ(tre.ShowPoints, 0);
}

// Asks the walk to stop as soon as one subdivision has been stored. Before that it answers false,
// so the walk can start.
class StoppingStore : public CollectingStore {
 public:
  bool stopRequested() const override { return !stored.empty(); }
};

TEST(ImgMapRealFiles, StopRequestEndsTheWalk) {
  const auto opened = readMap("liechtenstein-cp1252.img");
  if (!opened) KORVIAN_MISSING_SHARED_DATA() << "img/liechtenstein-cp1252.img";
  ImgMap& map = *opened->map;
  auto& [name, tre] = *map.TREReaders.begin();
  StoppingStore store;
  tre.ShowGarmin(0, kWholeWorld, map.rgnOf(name), map.labelsOf(name), store);
  EXPECT_EQ(store.stored.size(), 1U);
  // The marks must agree with the store: a subdivision marked as cached but never delivered would
  // be passed over by a later walk.
  const auto cached = std::count_if(tre.SubDivs().begin(), tre.SubDivs().end(),
                                    [](const Garmin_RGNSubDiv& s) { return s.Cached; });
  EXPECT_EQ(cached, 1);
}

// Rejects control characters and U+FFFD, the character that decoders put in place of invalid
// bytes. Empty text passes.
bool readable(const QString& text) {
  return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c == QChar::ReplacementCharacter; });
}

// Form D splits an accented letter into its base letter and a combining mark, and the marks are
// dropped: "ü" becomes "u" plus U+0308 and ends as "u". Letters without such a split, like "ß",
// stay as they are.
QString withoutAccents(const QString& text) {
  QString plain;
  for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
    if (c.category() != QChar::Mark_NonSpacing) plain.append(c);
  }
  return plain;
}

// Labels of the objects of both encodings, in file order.
QStringList labelsOf(const std::vector<DecodedSubdivision>& subs) {
  // Empty names are kept, so that index i means the same object in the lists of both maps.
  QStringList labels;
  for (const DecodedSubdivision& sub : subs) {
    for (const GarminNode& node : sub.nodes) labels.append(node.Name);
    for (const GarminPoi& poi : sub.pois) labels.append(poi.POIName);
    for (const GarminShape& shape : sub.shapes) labels.append(shape.Name);
  }
  return labels;
}

TEST(ImgMapRealFiles, LabelsReadTheSameInBothEncodings) {
  const auto latin = readMap("liechtenstein-cp1252.img");
  const auto sixBit = readMap("liechtenstein-label6.img");
  if (!latin || !sixBit) KORVIAN_MISSING_SHARED_DATA() << "img/liechtenstein-*.img";
  const QStringList latinLabels = labelsOf(decodeAll(*latin->map));
  const QStringList sixBitLabels = labelsOf(decodeAll(*sixBit->map));
  // The loop indexes both lists with one counter, so unequal sizes must end the test here.
  ASSERT_EQ(latinLabels.size(), sixBitLabels.size());
  int named = 0;
  int same = 0;
  for (qsizetype i = 0; i < latinLabels.size(); ++i) {
    EXPECT_TRUE(readable(latinLabels[i])) << latinLabels[i].toStdString();
    EXPECT_TRUE(readable(sixBitLabels[i])) << sixBitLabels[i].toStdString();
    if (latinLabels[i].isEmpty()) continue;
    ++named;
    // 6-bit labels hold no accents; the rest must agree letter for letter.
    if (withoutAccents(latinLabels[i]).compare(sixBitLabels[i], Qt::CaseInsensitive) == 0) ++same;
  }
  // Without a minimum, two maps with no labels would pass the comparison as 0 of 0.
  EXPECT_GT(named, 2000);
  EXPECT_EQ(same, named) << same << " of " << named;
  // The case folding in label_decoder.cpp starts a new word after a hyphen, in line with the four
  // capitals expected here.
  EXPECT_TRUE(latinLabels.contains(QStringLiteral("Fürst-Franz-Josef-Strasse")));
  EXPECT_TRUE(sixBitLabels.contains(QStringLiteral("Furst-Franz-Josef-Strasse")));
}

using testing::LatLon;
using testing::liechtensteinStreets;
using testing::OsmStreets;

// An OSM position in metres east and north of a decoded point near Liechtenstein.
std::pair<double, double> metresFrom(const GarminShapePoint& p, const LatLon& osm) {
  constexpr double kMetresPerDegree = 111320.0;
  // A degree of longitude shrinks with the cosine of the latitude. One fixed latitude is enough
  // for so small a country: the factor is about 0.68, so 0.001 degrees is 75.7 m eastward but
  // 111.3 m northward.
  static const double lonScale = std::cos(47.15 * M_PI / 180.0);
  // Decoded points hold degrees times 100000, so a Lat of 4715000 is 47.15. An OSM position holds
  // the latitude first and the longitude second.
  return {(osm.second - p.Lon / 100000.0) * kMetresPerDegree * lonScale, (osm.first - p.Lat / 100000.0) * kMetresPerDegree};
}

double metresBetween(const GarminShapePoint& p, const LatLon& osm) {
  const auto [east, north] = metresFrom(p, osm);
  return std::hypot(east, north);
}

double nearestMetres(const GarminShapePoint& p, const std::vector<LatLon>& candidates) {
  // With no candidates this value is returned, which is far beyond the limits the tests compare
  // with.
  double nearest = 1e9;
  for (const LatLon& osm : candidates) nearest = std::min(nearest, metresBetween(p, osm));
  return nearest;
}

// Every label of a line in capitals, as the OSM names are kept (the map holds "ß" as "SS").
QStringList upperLabels(const GarminShape& shape) {
  // The display name comes first and the search names follow, an order that matters to callers
  // taking the first label that matches. Empty names are removed so that unnamed lines do not meet
  // under one empty key.
  QStringList labels{shape.Name.toUpper()};
  for (const QString& name : shape.searchNames) labels.append(name.toUpper());
  labels.removeAll(QString());
  return labels;
}

TEST(ImgMapRealFiles, OsmStreetsAreFoundNearTheirPositions) {
  const auto opened = readMap("liechtenstein-cp1252.img");
  if (!opened) KORVIAN_MISSING_SHARED_DATA() << "img/liechtenstein-cp1252.img";
  const OsmStreets* osm = liechtensteinStreets();
  if (!osm) KORVIAN_MISSING_SHARED_DATA() << "osm/liechtenstein-2013-08-03.osm.bz2";
  ASSERT_GT(osm->streets.size(), 500U);

  // Decoded street points under every label of their line.
  std::map<QString, std::vector<GarminShapePoint>> decoded;
  int withSearchNames = 0;
  for (const DecodedSubdivision& sub : decodeAll(*opened->map)) {
    for (const GarminShape& shape : sub.shapes) {
      // Areas can bear names as well, but only lines are compared with streets.
      if (shape.polygon) continue;
      if (!shape.searchNames.isEmpty()) ++withSearchNames;
      for (const QString& label : upperLabels(shape)) {
        // Lines with the same label, from whatever level or subdivision, add their points to one
        // list.
        auto& points = decoded[label];
        points.insert(points.end(), shape.points.begin(), shape.points.end());
      }
    }
  }
  // Numbered roads carry their street name as a second label.
  EXPECT_GE(withSearchNames, 50);

  int checked = 0;
  int found = 0;
  for (const auto& [name, osmPoints] : osm->streets) {
    if (osmPoints.empty()) continue;
    ++checked;
    const auto it = decoded.find(name);
    // A name missing from the map is no failure by itself; it only lowers the share checked at the
    // end.
    if (it == decoded.end()) continue;
    double nearest = 1e9;
    // One decoded point close to one OSM node is enough for a street to count as found.
    for (const GarminShapePoint& p : it->second) nearest = std::min(nearest, nearestMetres(p, osmPoints));
    if (nearest < 25.0) {
      ++found;
    } else {
      ADD_FAILURE() << name.toStdString() << " decoded " << nearest << " m from its OSM nodes";
    }
  }
  // At least 95 percent must be found, rounded down: of 501 names checked, 475 are enough.
  EXPECT_GE(found, checked * 95 / 100) << found << " of " << checked << " OSM street names";
}

// A point that mkgmap added where it cut a line at the map's bounds.
bool onMapBounds(const GarminShapePoint& p, const ImgMap& map) {
  constexpr qint32 kTolerance = 5;  // degrees x 100000, about 4 m
  // The bound is in degrees and is scaled to the points' unit before the comparison.
  const auto near = [](qint32 value, float bound) { return std::abs(value - std::lround(bound * 100000.0)) <= kTolerance; };
  // Being near one of the four edge lines is enough; where along the edge the point lies is not
  // looked at.
  return near(p.Lon, map.LeftLon) || near(p.Lon, map.RightLon) || near(p.Lat, map.TopLat) || near(p.Lat, map.BotLat);
}

// Metres from a decoded point to the nearest segment of the ways.
double metresFromWays(const GarminShapePoint& p, const std::vector<std::vector<LatLon>>& ways) {
  double nearest = 1e9;
  for (const std::vector<LatLon>& way : ways) {
    // A way of one node has no segment and the loop below would not run for it, so the distance to
    // the node is used.
    if (way.size() == 1) nearest = std::min(nearest, metresBetween(p, way[0]));
    for (std::size_t i = 1; i < way.size(); ++i) {
      const auto [ax, ay] = metresFrom(p, way[i - 1]);
      const auto [bx, by] = metresFrom(p, way[i]);
      const double length2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
      // The decoded point is the origin, and t tells how far along the segment its nearest place
      // lies. From a = (-3, 4) to b = (7, 4), t is 30 / 100 = 0.3, which gives (0, 4) and 4 m.
      // Clamping keeps the place between the ends, and a segment of zero length uses its first
      // node instead of dividing by zero.
      const double t = length2 > 0 ? std::clamp(-(ax * (bx - ax) + ay * (by - ay)) / length2, 0.0, 1.0) : 0.0;
      nearest = std::min(nearest, std::hypot(ax + t * (bx - ax), ay + t * (by - ay)));
    }
  }
  return nearest;
}

TEST(ImgMapRealFiles, EveryLevelZeroPointOfANamedRoadLiesOnItsOsmWay) {
  const OsmStreets* osm = liechtensteinStreets();
  if (!osm) KORVIAN_MISSING_SHARED_DATA() << "osm/liechtenstein-2013-08-03.osm.bz2";
  // 6-bit labels hold no accents: names are compared without them.
  std::map<QString, std::vector<std::vector<LatLon>>> waysByName;
  for (const auto& [name, ways] : osm->highwayWays) {
    // Names that differ only in accents fall together here, so their ways are appended rather than
    // replaced.
    auto& all = waysByName[withoutAccents(name)];
    all.insert(all.end(), ways.begin(), ways.end());
  }
  for (const char* mapName : {"liechtenstein-cp1252.img", "liechtenstein-label6.img"}) {
    const auto opened = readMap(mapName);
    if (!opened) KORVIAN_MISSING_SHARED_DATA() << "img/" << mapName;
    ImgMap& map = *opened->map;
    auto& [tileName, tre] = *map.TREReaders.begin();
    tre.ReadSubDivs(nullptr);
    int roads = 0;
    int points = 0;
    int atNodes = 0;
    for (const Garmin_RGNSubDiv& sub : tre.SubDivs()) {
      if (sub.Level != 0) continue;
      const DecodedSubdivision objects = map.rgnOf(tileName)->CacheRGN(sub, map.labelsOf(tileName), {});
      for (const GarminShape& shape : objects.shapes) {
        if (shape.polygon) continue;
        const std::vector<std::vector<LatLon>>* ways = nullptr;
        for (const QString& label : upperLabels(shape)) {
          if (const auto it = waysByName.find(withoutAccents(label)); it != waysByName.end()) {
            // The pointer stays valid because waysByName is not changed after it has been filled.
            ways = &it->second;
            break;
          }
        }
        // Lines without a matching OSM name are left out of the counts, so the minimum number of
        // roads below guards against matching too few.
        if (!ways) continue;
        ++roads;
        for (const GarminShapePoint& p : shape.points) {
          // Such points count neither in the total nor as node hits, so they cannot lower the
          // share of points at nodes.
          if (onMapBounds(p, map)) continue;
          ++points;
          // mkgmap also adds points on a way where it crosses a national border.
          const double metres = metresFromWays(p, *ways);
          EXPECT_LT(metres, 4.0) << mapName << ": " << shape.Name.toStdString() << " point " << (&p - shape.points.data())
                                 << " at " << p.Lat << "," << p.Lon << " lies " << metres << " m from its way";
          // Lying on a way is not enough to show that nodes were decoded exactly, so the distance
          // to the nearest node is measured separately.
          double nearestNode = 1e9;
          for (const std::vector<LatLon>& way : *ways) nearestNode = std::min(nearestNode, nearestMetres(p, way));
          if (nearestNode < 4.0) ++atNodes;
        }
      }
    }
    EXPECT_GT(roads, 900) << mapName;
    EXPECT_GT(points, 10000) << mapName;
    // One point in 200 may lie away from the nodes: of 10400 points, 52 may, so 10348 must be at a
    // node.
    EXPECT_GE(atNodes, points - points / 200) << mapName << ": points on a way but at none of its nodes";
  }
}

}  // namespace
}  // namespace korvian::garmin

/*
 * Builds an in-memory index from road names to coordinates by streaming a compressed OSM XML file
 * through expat callbacks. The start callback stores node positions and gathers the state of the
 * way being read; the end callback turns the gathered node ids into positions and files the way
 * under its name. Ids are resolved as soon as a way closes, so nodes must come before the ways
 * that use them. All callbacks share one OsmStreets, passed as expat's user data.
 */
#pragma once

// The named streets of the OSM extract the Liechtenstein test maps were made from, for tests
// that check decoded objects against it.

#include "common/testing/shared_data.h"
#include "platform/stream/compressed_file_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvian::garmin::testing {

using korvian::testing::sharedDataPath;

using LatLon = std::pair<double, double>;

// Named streets of an OSM extract with the positions of their nodes, by name in capitals.
struct OsmStreets {
  std::unordered_map<qint64, LatLon> nodes;  // id -> lat, lon
  // The points of all ways with one name are run together in a single list, so two neighbouring
  // points may belong to different ways. Where real segments matter, use highwayWays.
  std::map<QString, std::vector<LatLon>> streets;       // main road classes only
  std::map<QString, std::vector<std::vector<LatLon>>> highwayWays;  // every highway, node by node
  // From here down the fields are parser state for the current way, reset at each way start and of
  // no use to readers of the result.
  std::vector<qint64> wayNodes;
  QString highwayName;
  bool highway = false;
  bool mainRoad = false;
  bool inWay = false;
};

// Expat passes names and values in turns, ended by a null name, hence the step of two. A missing
// attribute gives an empty text, which the number conversions turn into 0.
inline const char* attribute(const XML_Char** attributes, const char* name) {
  for (int i = 0; attributes[i]; i += 2) {
    if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
  }
  return "";
}

inline void XMLCALL osmStart(void* data, const XML_Char* element, const XML_Char** attributes) {
  auto& osm = *static_cast<OsmStreets*>(data);
  if (std::strcmp(element, "node") == 0) {
    osm.nodes[std::atoll(attribute(attributes, "id"))] = {std::atof(attribute(attributes, "lat")),
                                                          std::atof(attribute(attributes, "lon"))};
  } else if (std::strcmp(element, "way") == 0) {
    osm.inWay = true;
    osm.highway = false;
    osm.mainRoad = false;
    osm.highwayName.clear();
    osm.wayNodes.clear();
  } else if (osm.inWay && std::strcmp(element, "nd") == 0) {
    // The inWay test matters because nodes and relations carry tag elements too, which must not
    // change the state of a way.
    osm.wayNodes.push_back(std::atoll(attribute(attributes, "ref")));
  } else if (osm.inWay && std::strcmp(element, "tag") == 0) {
    const char* key = attribute(attributes, "k");
    if (std::strcmp(key, "highway") == 0) {
      static const std::set<std::string> roads{"primary", "secondary", "tertiary", "residential", "unclassified",
                                               "living_street"};
      osm.highway = true;
      // Tags come in any order, so nothing is filed here; osmEnd decides once the name and the
      // class are both known.
      osm.mainRoad = roads.count(attribute(attributes, "v")) > 0;
    }
    if (std::strcmp(key, "name") == 0) osm.highwayName = QString::fromUtf8(attribute(attributes, "v")).toUpper();
  }
}

inline void XMLCALL osmEnd(void* data, const XML_Char* element) {
  auto& osm = *static_cast<OsmStreets*>(data);
  if (std::strcmp(element, "way") != 0) return;
  osm.inWay = false;
  if (!osm.highway || osm.highwayName.isEmpty()) return;
  std::vector<LatLon> points;
  for (const qint64 id : osm.wayNodes) {
    // An id without a stored node is skipped, so a way that leaves the extract is shortened and
    // may even end up with no points.
    if (const auto it = osm.nodes.find(id); it != osm.nodes.end()) points.push_back(it->second);
  }
  const auto append = [&points](std::vector<LatLon>& to) { to.insert(to.end(), points.begin(), points.end()); };
  // The copy into streets has to come before the next line, which moves the points away.
  if (osm.mainRoad) append(osm.streets[osm.highwayName]);
  osm.highwayWays[osm.highwayName].push_back(std::move(points));
}

// Streams the (packed) OSM file through expat.
inline bool readOsmStreets(const QString& path, OsmStreets& osm) {
  CompressedFileReader input;
  if (!input.open(path)) return false;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &osm);
  XML_SetElementHandler(parser, osmStart, osmEnd);
  QByteArray buffer(1 << 16, '\0');
  bool ok = true;
  while (ok) {
    const qint64 n = input.read(buffer.data(), buffer.size());
    // A negative count ends the loop before it can reach XML_Parse as a length. A count of 0 is
    // still passed on as the final call, which is where expat reports a document that breaks off
    // early.
    ok = n >= 0 && XML_Parse(parser, buffer.constData(), static_cast<int>(n), n == 0);
    if (n == 0) break;
  }
  XML_ParserFree(parser);
  return ok;
}

// The OSM extract of the Liechtenstein maps, read once for all tests.
inline const OsmStreets* liechtensteinStreets() {
  // The static is filled by the first caller and kept for the process. A missing file is
  // remembered as null, so callers must test the pointer.
  static const std::unique_ptr<OsmStreets> streets = [] {
    auto osm = std::make_unique<OsmStreets>();
    const QString path = sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
    if (!QFileInfo::exists(path)) return std::unique_ptr<OsmStreets>();
    EXPECT_TRUE(readOsmStreets(path, *osm));
    return osm;
  }();
  return streets.get();
}

}  // namespace korvian::garmin::testing

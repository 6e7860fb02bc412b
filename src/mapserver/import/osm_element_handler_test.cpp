/*
 * Feeds small OSM documents through the real XML reader and handler into a recording sink, then
 * checks the objects, the order of the hand-overs and the counters. Three tests share kExtract, so
 * a change to it shifts their expected values; the others bring their own documents. The last test
 * reads a real extract from the shared data and checks its totals.
 */
#include "mapserver/import/osm_element_handler.h"

#include "common/testing/shared_data.h"
#include "mapserver/import/testing/recording_sink.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace korvian::mapserver {
namespace {

using testing::RecordingSink;

// Parses the document in pieces of `chunk` bytes.
struct ParsedDocument {
  // A chunk of 0 or less passes the document in one piece. The cancel callback captures this, so a
  // ParsedDocument must stay where it was built.
  explicit ParsedDocument(const QByteArray& xml, qsizetype chunk = 0, QString lang = QStringLiteral("de"))
      : handler(sink, counters, {std::move(lang), false}, false, [this] { return cancelled; }), reader(handler) {
    reader.openBytes();
    if (chunk <= 0) chunk = xml.size();
    // Stops at the first step that is not Going, so a failure stays in outcome for the test to
    // see.
    for (qsizetype at = 0; at < xml.size() && outcome == OsmXmlReader::Step::Going; at += chunk) {
      outcome = reader.feed(xml.constData() + at, std::min(chunk, xml.size() - at), false);
    }
    // The empty last piece tells the parser that the input has ended, which is what makes
    // endDocument() run.
    if (outcome == OsmXmlReader::Step::Going) outcome = reader.feed(nullptr, 0, true);
  }
  // Members are built in this order: the handler binds to the sink and counters, and the reader to
  // the handler, so each must come after what it refers to.
  RecordingSink sink;
  ImportCounters counters;
  bool cancelled = false;
  OsmImportHandler handler;
  OsmXmlReader reader;
  OsmXmlReader::Step outcome = OsmXmlReader::Step::Going;
};

// Special cases to keep when editing: node 2 is invisible, node 3 comes twice in a row, node 5 has
// negative coordinates, way 99999999999 does not fit 32 bits, and relation 21 has a way as its via
// member.
const QByteArray kExtract = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <bounds minlat="47.0484" minlon="9.4714" maxlat="47.2706" maxlon="9.6357"/>
 <node id="1" lat="47.1410" lon="9.5215"><tag k="place" v="town"/><tag k="name" v="Vaduz"/><tag k="population" v="5000"/></node>
 <node id="2" lat="47.1" lon="9.5" visible="false"><tag k="name" v="hidden"/></node>
 <node id="3" lat="47.2" lon="9.6"><tag k="amenity" v="pub"/><tag k="name" v="A|B"/><tag k="opening_hours" v="24/7"/></node>
 <node id="3" lat="47.2" lon="9.6"><tag k="place" v="city"/><tag k="amenity" v="townhall"/></node>
 <node id="4" lat="47.25" lon="9.55"><tag k="name" v="A|B"/><tag k="name:en" v="E"/><tag k="name:de" v="D"/><tag k="highway" v="traffic_signals"/></node>
 <node id="5" lat="-0.5" lon="-1.5"><tag k="operator" v="X"/><tag k="addr:housenumber" v="12a"/></node>
 <way id="10"><nd ref="1"/><nd ref="3"/><nd ref="4"/><tag k="highway" v="residential"/><tag k="name" v="Hauptstrasse"/>
  <tag k="bridge" v="yes"/><tag k="lanes" v="2"/><tag k="layer" v="1"/><tag k="tracktype" v="grade3"/>
  <tag k="postal_code" v="9490;9494"/><tag k="addr:postcode" v="9490"/></way>
 <way id="99999999999"><nd ref="1"/><tag k="highway" v="primary"/></way>
 <way id="11"><nd ref="4"/><nd ref="5"/><tag k="highway" v="primary"/><tag k="junction" v="roundabout"/></way>
 <relation id="20"><member type="way" ref="10" role="from"/><member type="node" ref="3" role="via"/>
  <member type="way" ref="11" role="to"/><tag k="type" v="restriction"/><tag k="restriction" v="only_left_turn"/><tag k="name" v="X"/></relation>
 <relation id="21"><member type="way" ref="10" role="from"/><member type="way" ref="11" role="via"/>
  <tag k="restriction" v="no_u_turn"/></relation>
</osm>
)";

TEST(OsmImportHandlerTest, ExtractInPiecesOfAnySizeGivesTheSameObjects) {
  const ParsedDocument whole(kExtract);
  ASSERT_EQ(whole.outcome, OsmXmlReader::Step::Finished) << whole.reader.error().message.toStdString();
  // The small sizes split tag names, attribute values and numbers between two calls; 1 splits them
  // at every byte.
  for (const qsizetype chunk : {1, 2, 7, 64, 1000}) {
    const ParsedDocument pieces(kExtract, chunk);
    ASSERT_EQ(pieces.outcome, OsmXmlReader::Step::Finished) << chunk;
    // The calls must match in order too, since the flush points depend on the phase and not on
    // where a piece ends.
    EXPECT_EQ(pieces.sink.calls, whole.sink.calls) << chunk;
    ASSERT_EQ(pieces.sink.nodes.size(), whole.sink.nodes.size()) << chunk;
    for (std::size_t i = 0; i < whole.sink.nodes.size(); ++i) {
      EXPECT_EQ(pieces.sink.nodes[i].Name, whole.sink.nodes[i].Name) << chunk;
      EXPECT_EQ(pieces.sink.nodes[i].X, whole.sink.nodes[i].X) << chunk;
    }
    EXPECT_EQ(pieces.counters.ImportLine, whole.counters.ImportLine) << chunk;
  }
}

TEST(OsmImportHandlerTest, NodesTakeTheirTagsAndTheFlushPointsFollowTheParts) {
  const ParsedDocument doc(kExtract);
  const RecordingSink& sink = doc.sink;
  // Nodes 1, 3, 3, 4 and 5 are counted. The repeat of node 3 counts again, though only four nodes
  // remain in the sink.
  EXPECT_EQ(doc.counters.NodesRead, 5) << "the invisible node is not counted";
  EXPECT_EQ(doc.counters.ParsePhase, -1);
  EXPECT_EQ(doc.counters.RelationsRead, 2);
  // The repeated node 3 drops its predecessor, the first way flushes the nodes, the first relation
  // flushes the ways, and the end of the document flushes the relations. Two ways remain of three
  // because one id is too large.
  EXPECT_EQ(sink.calls, (QStringList{QStringLiteral("dropLastNode"), QStringLiteral("saveNodes 4"),
                                     QStringLiteral("saveWays 2"), QStringLiteral("saveRelations 2")}));
  ASSERT_EQ(sink.boxes.size(), 1U);
  // maxlon 9.6357 times 100000.
  EXPECT_EQ(sink.boxes[0].maxLon, 963570);
  EXPECT_EQ(sink.boxes[0].minLat, 4704840);

  ASSERT_EQ(sink.nodes.size(), 4U);
  const col_IDPoint& vaduz = sink.nodes[0];
  EXPECT_EQ(vaduz.TypID, 1700000000);
  EXPECT_EQ(vaduz.Level, 7) << "the population rule covers cities only";
  EXPECT_EQ(vaduz.Name, QStringLiteral("Vaduz"));
  EXPECT_EQ(vaduz.X, 952150);
  EXPECT_EQ(vaduz.Y, 4714100);
  const col_IDPoint& repeated = sink.nodes[1];
  EXPECT_EQ(repeated.ID, 3) << "the repeated node replaces the first";
  EXPECT_EQ(repeated.TypID, 20000);
  EXPECT_EQ(repeated.Level, -1);
  EXPECT_EQ(repeated.Value, QStringLiteral("townhall"));
  // Nothing from the tags of the replaced node is carried over.
  EXPECT_TRUE(repeated.Info.isEmpty());
  const col_IDPoint& named = sink.nodes[2];
  // The name "A|B" and its English and German forms end up in one field, each preceded by a bar.
  EXPECT_EQ(named.Name, QStringLiteral("|A|B|E|D"));
  EXPECT_EQ(named.NodeTyp, 1);
  const col_IDPoint& house = sink.nodes[3];
  EXPECT_EQ(house.Name, QStringLiteral("X"));
  EXPECT_EQ(house.TypID, 2000000000);
  EXPECT_EQ(house.HNr, QStringLiteral("12a"));
  // -1.5 degrees, so the sign survives the conversion to 1/100000 degree.
  EXPECT_EQ(house.X, -150000);
  EXPECT_EQ(house.Y, -50000);
}

TEST(OsmImportHandlerTest, WaysAndRelations) {
  const ParsedDocument doc(kExtract);
  const RecordingSink& sink = doc.sink;
  ASSERT_EQ(sink.ways.size(), 2U);
  const col_WayID& street = sink.ways[0].way;
  EXPECT_EQ(street.WayID, 10);
  EXPECT_EQ(street.StreetTyp, 3621);
  EXPECT_EQ(street.TypID, 380000000);
  EXPECT_EQ(street.Level, 12);
  EXPECT_EQ(street.Name, QStringLiteral("Hauptstrasse"));
  EXPECT_EQ(street.PLZ, QStringLiteral("9490"));
  ASSERT_EQ(sink.ways[0].points.size(), 3U);
  // The way refers to nodes 1, 3 and 4 in that order, and each point also carries the id of its
  // way.
  EXPECT_EQ(sink.ways[0].points[2].NodeID, 4);
  EXPECT_EQ(sink.ways[0].points[2].WayID, 10);
  EXPECT_EQ(sink.ways[1].way.StreetTyp, 4);
  EXPECT_EQ(sink.ways[1].way.TypID, 461000000) << "a roundabout is one-way";
  // The only error comes from the way whose id exceeds 2147483647. Its point and tag are passed
  // over without errors of their own.
  ASSERT_EQ(sink.errors.size(), 1);
  EXPECT_TRUE(sink.errors[0].contains(QStringLiteral("99999999999"))) << sink.errors[0].toStdString();

  ASSERT_EQ(sink.relations.size(), 2U);
  const col_Relation& turn = sink.relations[0];
  EXPECT_EQ(turn.RelID, 20);
  EXPECT_EQ(turn.Member_from(0), 10);
  EXPECT_EQ(turn.Member_to(0), 11);
  EXPECT_EQ(turn.viaID, 3);
  EXPECT_TRUE(turn.Restriction);
  EXPECT_EQ(turn.Typ, QStringLiteral("restriction"));
  // The type tag has its own field, the restriction starts this text, and the name tag is appended
  // as key and value.
  EXPECT_EQ(turn.RestrictionTyp, QStringLiteral("only_left_turn|name|X"));
  EXPECT_EQ(sink.relations[1].viaID, 0) << "a via way leaves no via node";
  // "no_u_turn" starts with "no", which makes this false, while "only_left_turn" above gives true.
  EXPECT_FALSE(sink.relations[1].Restriction);
}

TEST(OsmImportHandlerTest, ChangeFileBlocksAreHandedOverWhenTheyEnd) {
  const QByteArray change = R"(<osmChange version="0.6">
 <modify><node id="1" lat="1" lon="1"/></modify>
 <modify><node id="2" lat="1" lon="1"/></modify>
 <delete><way id="5"><nd ref="1"/></way></delete>
 <create><bounds minlat="0" minlon="0" maxlat="1" maxlon="1"/><relation id="7"/></create>
</osmChange>)";
  const ParsedDocument doc(change);
  ASSERT_EQ(doc.outcome, OsmXmlReader::Step::Finished);
  // The two modify blocks merge and go out when delete begins. The way then flushes the nodes, as
  // the phase is still 0. The create block ends delete, and its relation, coming after a way,
  // hands over create once; the end of the document does so again.
  EXPECT_EQ(doc.sink.calls,
            (QStringList{QStringLiteral("saveChanges modify"), QStringLiteral("saveNodes 2"),
                         QStringLiteral("saveChanges delete"), QStringLiteral("saveChanges create"),
                         QStringLiteral("saveChanges create"), QStringLiteral("saveRelations 1")}));
  EXPECT_TRUE(doc.sink.boxes.empty()) << "a change file clears no box";
  EXPECT_EQ(doc.handler.ChangeAction(), QStringLiteral("create"));

  // Without an enclosing osmChange the modify tag is no change block, so the node is handled as in
  // a plain extract and flushed at the end.
  const ParsedDocument outside("<osm><modify><node id=\"1\" lat=\"1\" lon=\"1\"/></modify></osm>");
  EXPECT_TRUE(outside.handler.ChangeAction().isEmpty());
  EXPECT_EQ(outside.sink.calls, (QStringList{QStringLiteral("saveNodes 1"), QStringLiteral("saveRelations 0")}));
}

TEST(OsmImportHandlerTest, BadValuesSkipTheirObjectWithALoggedError) {
  // Latitude 91 lies outside the earth, so node 1 is left out. "nan" reads as 0 and node 2 stays.
  // Relation 5 names member 4294967296, one more than 32 bits can hold, so the member goes and the
  // relation stays.
  const ParsedDocument doc(R"(<osm>
 <node id="1" lat="91" lon="9"><tag k="name" v="far"/></node>
 <node id="2" lat="nan" lon="9"/>
 <node id="3" lat="1" lon="2"><tag k="population" v="99999999999999"/><tag k="comment" v="x"/></node>
 <way id="4"><nd ref="3"/></way>
 <relation id="5"><member type="way" ref="4294967296" role="from"/></relation>
</osm>)");
  ASSERT_EQ(doc.outcome, OsmXmlReader::Step::Finished);
  ASSERT_EQ(doc.sink.nodes.size(), 2U);
  EXPECT_EQ(doc.sink.nodes[0].ID, 2) << "no number reads as 0";
  EXPECT_EQ(doc.sink.nodes[1].POP, 0) << "a population beyond a Long is dropped";
  // One error for node 1 and one for the relation member; the dropped population logs none.
  ASSERT_EQ(doc.sink.errors.size(), 2) << doc.sink.errors.join(u'\n').toStdString();
  EXPECT_TRUE(doc.sink.errors[0].contains(QStringLiteral("node 1")));
  EXPECT_EQ(doc.sink.relations.at(0).Member_from(0), 0);
}

TEST(OsmImportHandlerTest, CancelIgnoresTheRestButDeliversWhatWasRead) {
  RecordingSink sink;
  ImportCounters counters;
  bool cancelled = false;
  OsmImportHandler handler(sink, counters, {}, false, [&cancelled] { return cancelled; });
  OsmXmlReader reader(handler);
  reader.openBytes();
  // The head ends after a complete way, so node 1 and way 2 are already in the sink when the
  // cancel comes.
  const QByteArray head = "<osm><node id=\"1\" lat=\"1\" lon=\"1\"/><way id=\"2\"><nd ref=\"1\"/></way>";
  ASSERT_EQ(reader.feed(head.constData(), head.size(), false), OsmXmlReader::Step::Going);
  cancelled = true;
  const QByteArray rest = "<way id=\"3\"><nd ref=\"1\"/></way><relation id=\"4\"/></osm>";
  ASSERT_EQ(reader.feed(rest.constData(), rest.size(), true), OsmXmlReader::Step::Finished);
  // osm, node, way and nd come before the cancel; way, nd and relation come after it.
  EXPECT_EQ(counters.ImportLine, 7) << "start tags are counted after the cancel too";
  EXPECT_EQ(sink.ways.size(), 1U);
  EXPECT_TRUE(sink.relations.empty());
  EXPECT_EQ(sink.calls.last(), QStringLiteral("saveRelations 0")) << "the end still flushes";
  // End tags after the cancel set this text, and the end of the document leaves it in place.
  EXPECT_EQ(handler.status(), QStringLiteral("Import cancel - Please wait.."));
}

TEST(OsmImportHandlerTest, LiechtensteinCountsAsOsmiumDoes) {
  const QString path = korvian::testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  if (!QFileInfo::exists(path)) KORVIAN_MISSING_SHARED_DATA() << "osm/liechtenstein-2013-08-03.osm.bz2";
  RecordingSink sink;
  ImportCounters counters;
  OsmImportHandler handler(sink, counters, {}, false, [] { return false; });
  OsmXmlReader reader(handler);
  ASSERT_TRUE(reader.open(path));
  OsmXmlReader::Step step = OsmXmlReader::Step::Going;
  while (step == OsmXmlReader::Step::Going) step = reader.step();
  ASSERT_EQ(step, OsmXmlReader::Step::Finished) << reader.error().message.toStdString();
  EXPECT_EQ(counters.NodesRead, 65733);
  EXPECT_EQ(counters.ParsePhase, -1);
  EXPECT_EQ(sink.ways.size(), 7121U);
  // Equal to the number of delivered ways, so no way was rejected.
  EXPECT_EQ(counters.WaysRead, 7121);
  EXPECT_EQ(counters.RelationsRead, 113);
  EXPECT_EQ(sink.relations.size(), 113U);
  EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join(u'\n').toStdString();
  ASSERT_EQ(sink.boxes.size(), 1U);
  // A name alone could match other nodes, so the TypID must be at least 1000000000 as well; the
  // towns expected below have 1700000000 and 1800000000.
  const auto place = [&sink](const char* name) {
    return std::find_if(sink.nodes.begin(), sink.nodes.end(), [name](const col_IDPoint& n) {
      return n.Name == QLatin1String(name) && n.TypID >= 1000000000;
    });
  };
  // Asserted first because the next lines dereference the iterator.
  ASSERT_NE(place("Vaduz"), sink.nodes.end());
  EXPECT_EQ(place("Vaduz")->TypID, 1700000000);
  // The Vaduz in kExtract, which has no capital tag, gets level 7.
  EXPECT_EQ(place("Vaduz")->Level, 5) << "a capital town";
  ASSERT_NE(place("Schaan"), sink.nodes.end());
  EXPECT_EQ(place("Schaan")->TypID, 1800000000);
}

}  // namespace
}  // namespace korvian::mapserver

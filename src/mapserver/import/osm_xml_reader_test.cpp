/*
 * Gives OsmXmlReader documents it has to accept or refuse and checks what reaches a counting
 * handler. Documents are written to a temporary folder, opened and stepped until the result is no
 * longer Going; one case hands its bytes to feed() after openBytes() instead. Both outcomes are
 * final: a step() after Finished or Failed must return the same again.
 */
#include "mapserver/import/osm_xml_reader.h"

#include "common/testing/test_files.h"
#include "common/testing/xml_attacks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdexcept>

namespace korvian::mapserver {
namespace {

// Counts elements; throws at an element named "boom".
class CountingHandler : public OsmElementHandler {
 public:
  void startElement(std::string_view name, const XmlAttributes& attributes) override {
    // Thrown from inside a parser callback and before the count: the reader has to catch it and
    // turn it into Failed.
    if (name == "boom") throw std::runtime_error("handler failed");
    ++starts;
    if (const char* id = attributes.find("id")) lastId = id;
  }
  void endElement(std::string_view) override { ++ends; }
  void endDocument() override { ++documentEnds; }
  int starts = 0;
  int ends = 0;
  int documentEnds = 0;
  std::string lastId;
};

// A refused open() counts as Failed too, so a bad input gives one result whether opening or
// parsing stops it.
OsmXmlReader::Step readFile(OsmXmlReader& reader, const QString& path) {
  if (!reader.open(path)) return OsmXmlReader::Step::Failed;
  OsmXmlReader::Step step = OsmXmlReader::Step::Going;
  while (step == OsmXmlReader::Step::Going) step = reader.step();
  return step;
}

TEST(OsmXmlReaderTest, ReadsAFileInSteps) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("x.osm.bz2"));  // plain despite its name
  QByteArray xml = "<osm>";
  // The document comes to 668,901 bytes, 40 full chunks of 16,384 and a rest, so it takes at least
  // 41 steps; the check on steps asks for more than 40.
  for (int i = 0; i < 20000; ++i) xml += "<node id=\"" + QByteArray::number(i) + "\" lat=\"1\" lon=\"2\"/>";
  xml += "</osm>";
  ASSERT_TRUE(korvian::testing::writeFile(path, xml));
  CountingHandler handler;
  OsmXmlReader reader(handler);
  ASSERT_TRUE(reader.open(path));
  int steps = 0;
  OsmXmlReader::Step step = OsmXmlReader::Step::Going;
  while (step == OsmXmlReader::Step::Going) {
    step = reader.step();
    ++steps;
  }
  EXPECT_EQ(step, OsmXmlReader::Step::Finished);
  EXPECT_GT(steps, xml.size() / OsmXmlReader::kReadSize) << "one buffer per step";
  // 20,000 nodes plus the osm root. Self-closing tags report an end as well, so both counts agree.
  EXPECT_EQ(handler.starts, 20001);
  EXPECT_EQ(handler.ends, 20001);
  EXPECT_EQ(handler.documentEnds, 1);
  EXPECT_EQ(handler.lastId, "19999");
  EXPECT_EQ(reader.position(), reader.size());
  EXPECT_EQ(reader.step(), OsmXmlReader::Step::Finished) << "a finished reader stays finished";
}

struct BadInput {
  const char* what;
  QByteArray xml;
};

TEST(OsmXmlReaderTest, BrokenAndHostileFilesEndWithAClearErrorAndFetchNothing) {
  // The "cut" document has no wrong tag, only unclosed ones, so its error can show only once the
  // end of the input is known.
  const BadInput cases[] = {
      {"cut", "<osm><node id=\"1\" lat=\"1\" lon=\"2\"><tag k=\"a\" v=\"b\"/>"},
      {"malformed", "<osm><node id=\"1\"></way></osm>"},
      {"not xml", "\x01\x02\x03 binary"},
      {"empty", ""},
      {"external entity", korvian::testing::externalEntityDocument("osm", "<osm><node id=\"1\">", "</node></osm>",
                                                            "file:///etc/passwd", "http://127.0.0.1:9/x.dtd")},
      {"billion laughs", korvian::testing::billionLaughsDocument("osm", "<osm><node id=\"1\">", "</node></osm>")},
      {"deep nesting", "<osm>" + korvian::testing::deeplyNested(korvian::testing::kDeepNesting) + "</osm>"},
      {"handler failure", "<osm><boom/></osm>"},
  };
  QTemporaryDir dir;
  for (const BadInput& item : cases) {
    const QString path = dir.filePath(QStringLiteral("bad.osm"));
    ASSERT_TRUE(korvian::testing::writeFile(path, item.xml));
    CountingHandler handler;
    OsmXmlReader reader(handler);
    EXPECT_EQ(readFile(reader, path), OsmXmlReader::Step::Failed) << item.what;
    EXPECT_FALSE(reader.error().message.isEmpty()) << item.what;
    // A handler may take endDocument() as the sign of a whole document, so a failed parse must not
    // deliver it.
    EXPECT_EQ(handler.documentEnds, 0) << item.what;
    EXPECT_EQ(reader.step(), OsmXmlReader::Step::Failed) << item.what << ": a failed reader stays failed";
  }
  CountingHandler handler;
  OsmXmlReader reader(handler);
  const QByteArray malformed = "<osm>\n<node id=\"1\">\n</way>";
  reader.openBytes();
  EXPECT_EQ(reader.feed(malformed.constData(), malformed.size(), true), OsmXmlReader::Step::Failed);
  EXPECT_EQ(reader.error().line, 3);
  EXPECT_GT(reader.error().code, 0);
}

TEST(OsmXmlReaderTest, MissingFileIsReported) {
  CountingHandler handler;
  OsmXmlReader reader(handler);
  EXPECT_FALSE(reader.open(QStringLiteral("/nonexistent/a.osm")));
  EXPECT_TRUE(reader.error().message.contains(QStringLiteral("a.osm")));
  EXPECT_EQ(reader.step(), OsmXmlReader::Step::Failed);
}

}  // namespace
}  // namespace korvian::mapserver

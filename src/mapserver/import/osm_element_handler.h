#pragma once

// The element handlers of the OSM import: they turn the reader's start and end events into
// finished nodes, ways and relations for an ImportSink, classify tags, keep the counters and the
// progress text, and mark where the document's parts change (nodes, ways, relations, change
// blocks). A cancel (the client sets ReadOnly) makes them ignore the rest of the file; the end of
// the document still delivers what was read.

#include "mapserver/core/records/map_objects.h"
#include "mapserver/import/import_sink.h"
#include "mapserver/import/osm_xml_reader.h"
#include "mapserver/import/tag_classification.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace korvian::mapserver {

// Counters of one run, shown in the status texts; the writers count their part.
struct ImportCounters {
  std::int32_t NodesRead = 0;
  std::int32_t ParsePhase = 0;  // 0 node part, n after the n-th way, -1 relation part
  std::int32_t WayCount = 0;
  std::int32_t POIsSaved = 0;
  std::int32_t RelationsRead = 0;
  std::int32_t WaysRead = 0;  // ParsePhase stops counting at the relation part
  std::int32_t RelationsSaved = 0;
  double ImportLine = 0;  // start tags read
  double CitiesSaved = 0;
  double UpdateCities = 0;
  double UpdatePOIs = 0;
  double UpdateWays = 0;
};

class OsmImportHandler final : public OsmElementHandler {
 public:
  // cancelled: whether the client has asked the run to stop (ReadOnly).
  OsmImportHandler(ImportSink& sink, ImportCounters& counters, ClassificationMode mode, bool masterData,
                   std::function<bool()> cancelled);

  void startElement(std::string_view name, const XmlAttributes& attributes) override;
  void endElement(std::string_view name) override;
  void endDocument() override;

  // Empty in a plain extract; "start", then "delete", "modify" or "create" in a change file.
  const QString& ChangeAction() const { return changeAction_; }
  // The progress text of the latest end event.
  QString status() const;

 private:
  void nodeStart(const XmlAttributes& attributes);
  void tag(const XmlAttributes& attributes);
  void wayStart(const XmlAttributes& attributes);
  void pointStart(const XmlAttributes& attributes);
  void relationStart(const XmlAttributes& attributes);
  void memberStart(const XmlAttributes& attributes);
  void relationTag(const QString& key, const QString& value);
  void changeBlock(const QString& action);
  void bounds(const XmlAttributes& attributes);
  void nodeEnd();
  void wayEnd();
  void skipElement(const QString& why);
  bool updateRun() const { return !changeAction_.isEmpty(); }
  QString odbl() const;

  ImportSink& sink_;
  ImportCounters& counters_;
  ClassificationMode mode_;
  bool masterData_;
  std::function<bool()> cancelled_;

  QString changeAction_;
  col_IDPoint currentNode_;
  col_WayID currentWay_;
  col_WayPoint currentPoint_;
  std::vector<col_WayPoint> wayPoints_;
  std::optional<col_Relation> currentRelation_;
  ListTags currentTags_;
  int skipDepth_ = 0;  // open elements of a skipped object
  // Which end event set the progress text.
  enum class Moment { None, Cancel, Node, Way, WayCancel, Relation, Changeset };
  Moment moment_ = Moment::None;
};

}  // namespace korvian::mapserver

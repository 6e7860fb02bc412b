/*
 * Appends every delivery to a public list of its kind and each save or drop to one shared text
 * log, so a test can check the elements and the order of the flushes between them.
 */
#pragma once

// An import sink that keeps what the element handlers deliver, with the flush calls as a log.

#include "mapserver/import/import_sink.h"

#include <QStringList>

#include <vector>

namespace korvian::mapserver::testing {

struct RecordedWay {
  col_WayID way;
  std::vector<col_WayPoint> points;
};

class RecordingSink : public ImportSink {
 public:
  void node(const col_IDPoint& node) override { nodes.push_back(node); }
  void dropLastNode() override {
    // pop_back on an empty vector is undefined, hence the check; the call is logged either way.
    if (!nodes.empty()) nodes.pop_back();
    calls.append(QStringLiteral("dropLastNode"));
  }
  void way(const col_WayID& way, const std::vector<col_WayPoint>& points) override { ways.push_back({way, points}); }
  void relation(const col_Relation& relation) override { relations.push_back(relation); }
  // Saving empties nothing, so the number is the running total: three nodes, a save, two more and
  // a save log "saveNodes 3", then "saveNodes 5". A dropped node lowers it.
  void saveNodes() override { calls.append(QStringLiteral("saveNodes %1").arg(nodes.size())); }
  void saveWays() override { calls.append(QStringLiteral("saveWays %1").arg(ways.size())); }
  void saveRelations() override { calls.append(QStringLiteral("saveRelations %1").arg(relations.size())); }
  void saveChanges(const QString& action) override { calls.append(QStringLiteral("saveChanges ") + action); }
  // Only noted: recorded elements stay, and calls gets no entry.
  void clearBox(const ImportBox& box) override { boxes.push_back(box); }
  void dataError(const QString& text) override { errors.append(text); }

  std::vector<col_IDPoint> nodes;
  std::vector<RecordedWay> ways;
  std::vector<col_Relation> relations;
  std::vector<ImportBox> boxes;
  QStringList calls;
  QStringList errors;
};

}  // namespace korvian::mapserver::testing

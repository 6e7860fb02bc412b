#pragma once

// The import buffer: parsed objects wait here and go to the writers in batches (5,000 objects
// after a node, 1,000 before a way, 500 before a relation; a way counts with its points), and at
// the part changes of the document. A cancelled run makes no batches by size. Inside a change
// block ("delete", "modify", "create") every batch goes to the change writer with its action.

#include "mapserver/import/import_sink.h"

#include <functional>
#include <vector>

namespace korvian::mapserver {

class ImportBuffer final : public ImportSink {
 public:
  static constexpr std::size_t kNodeBatch = 5000;
  static constexpr std::size_t kWayBatch = 1000;
  static constexpr std::size_t kRelationBatch = 500;

  // Where the batches and the other events go.
  struct Writers {
    std::function<void(const std::vector<col_IDPoint>&)> nodes;
    std::function<void(const std::vector<BufferedWay>&)> ways;
    std::function<void(const std::vector<col_Relation>&)> relations;
    std::function<void(const QString& action, const std::vector<col_IDPoint>&, const std::vector<BufferedWay>&,
                       const std::vector<col_Relation>&)>
        changes;
    std::function<void(const ImportBox&)> clearBox;
    std::function<void(const QString&)> dataError;
    // After a batch by size: the node or way that made it ("Node: id", "WayID: id").
    std::function<void(const QString&)> flushedBy;
  };

  // changeAction: the change block being read ("" in an extract, "start" before the first block).
  ImportBuffer(Writers writers, std::function<bool()> cancelled, std::function<QString()> changeAction)
      : writers_(std::move(writers)), cancelled_(std::move(cancelled)), changeAction_(std::move(changeAction)) {}

  void node(const col_IDPoint& node) override;
  void dropLastNode() override;
  void way(const col_WayID& way, const std::vector<col_WayPoint>& points) override;
  void relation(const col_Relation& relation) override;
  void saveNodes() override;
  void saveWays() override;
  void saveRelations() override;
  void saveChanges(const QString& action) override;
  void clearBox(const ImportBox& box) override { writers_.clearBox(box); }
  void dataError(const QString& text) override { writers_.dataError(text); }

  // Objects held (a way with its points).
  std::size_t items() const { return items_; }

 private:
  void clear();
  bool inChangeBlock() const;

  Writers writers_;
  std::function<bool()> cancelled_;
  std::function<QString()> changeAction_;
  std::vector<col_IDPoint> nodes_;
  std::vector<BufferedWay> ways_;
  std::vector<col_Relation> relations_;
  std::size_t items_ = 0;
};

}  // namespace korvian::mapserver

#pragma once

#include "common/testing/test_files.h"
#include "garmin/img/img_map.h"
#include "garmin/img/testing/img_builder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvian::garmin::testing {

// Writes `bytes` as map.img into `dir` and returns its path.
inline QString writeMapFile(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath(QStringLiteral("map.img"));
  EXPECT_TRUE(korvian::testing::writeFile(path, bytes));
  return path;
}

// A hand-made map written to a temporary folder and opened.
class BuiltMap {
 public:
  explicit BuiltMap(const QByteArray& bytes) {
    file_.OpenFile(writeMapFile(dir_, bytes));
    map_ = std::make_unique<ImgMap>(file_);
  }

  ImgMap& map() { return *map_; }

 private:
  QTemporaryDir dir_;
  HugeBinaryFile file_;
  std::unique_ptr<ImgMap> map_;
};

}  // namespace korvian::garmin::testing

#pragma once

#include "common/testing/shared_data.h"
#include "garmin/img/img_map.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace korvian::garmin::testing {

using korvian::testing::sharedDataPath;

// A view over the whole world: every object of a level is drawn.
constexpr ViewBox kWholeWorld{180, 90, -180, -90};

// An open map file with its readers set up.
struct OpenedMap {
  HugeBinaryFile file;
  std::unique_ptr<ImgMap> map;
};

// Opens a map of the shared test data; null (with a skip message) when it is missing.
inline std::unique_ptr<OpenedMap> openSharedMap(const QString& name) {
  const QString path = sharedDataPath(QStringLiteral("img/") + name);
  if (!QFileInfo::exists(path)) return nullptr;
  auto opened = std::make_unique<OpenedMap>();
  opened->file.OpenFile(path);
  opened->map = std::make_unique<ImgMap>(opened->file);
  return opened;
}

// Overwrites the type text of every TRE, RGN, LBL, NET and NOD subfile header in the bytes of
// a map file, so that none of these headers can be read from it any more. Returns how many it
// overwrote (none in a masked file).
inline int overwriteSubfileTypeTexts(QByteArray& bytes) {
  int replaced = 0;
  for (const char* type : {"GARMIN TRE", "GARMIN RGN", "GARMIN LBL", "GARMIN NET", "GARMIN NOD"}) {
    for (qsizetype at = bytes.indexOf(type); at >= 0; at = bytes.indexOf(type, at + 1)) {
      bytes.replace(at, 10, "XXXXXXXXXX");
      ++replaced;
    }
  }
  return replaced;
}

// A cache that keeps every decoded subdivision in memory.
class CollectingStore : public SubdivisionStore {
 public:
  bool isCached(const Garmin_RGNSubDiv&) const override { return false; }
  bool store(const Garmin_RGNSubDiv&, const DecodedSubdivision& objects) override {
    stored.push_back(objects);
    return true;
  }
  bool stopRequested() const override { return false; }

  std::vector<DecodedSubdivision> stored;
};

}  // namespace korvian::garmin::testing

#define KORVIAN_OPEN_SHARED_MAP(var, name)                                                  \
  const auto var = ::korvian::garmin::testing::openSharedMap(QStringLiteral(name));         \
  if (!(var)) KORVIAN_MISSING_SHARED_DATA() << "img/" name

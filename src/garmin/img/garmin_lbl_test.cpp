#include "garmin/img/garmin_lbl.h"

#include "common/vb/vb_error.h"
#include "garmin/img/testing/built_map.h"

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

using testing::BuiltMap;
using testing::Bytes;
using testing::ImgBuilder;

// Labels at multiples of 4 bytes (offset multiplier 2^2); POI records at multiples of 2.
class GarminLblTest : public ::testing::Test {
 protected:
  GarminLblTest() {
    const QByteArray labels("\0\0\0\0VADUZ\0\0\0SCHAAN\0\0", 20);  // VADUZ at 1, SCHAAN at 3
    Bytes poiRecords;
    poiRecords.u24(3).u8(0).u24(1).u8(0);  // records at 0 (SCHAAN) and 2 (VADUZ)
    ImgBuilder builder;
    builder.add("00000001", "LBL", testing::lblSubfile(labels, poiRecords.data, 9, 2, 1));
    built_ = std::make_unique<BuiltMap>(builder.build());
    EXPECT_TRUE(built_->map().ReadGarminHead());
    lbl_ = &built_->map().LBLReaders.begin()->second;
  }

  std::unique_ptr<BuiltMap> built_;
  Garmin_LBL* lbl_ = nullptr;
};

TEST_F(GarminLblTest, OffsetsScaleWithTheirMultipliers) {
  EXPECT_EQ(lbl_->DataOffsetMulti, 4);
  EXPECT_EQ(lbl_->POIOffsetMulti, 2);
  EXPECT_EQ(lbl_->ReadLBL(1), QStringLiteral("Vaduz"));
  EXPECT_EQ(lbl_->ReadLBL(3), QStringLiteral("Schaan"));
  EXPECT_EQ(lbl_->ReadLBL(0), QString());
  EXPECT_EQ(lbl_->ReadLBL(0, true), QStringLiteral("Schaan"));  // the first POI record
  EXPECT_EQ(lbl_->ReadLBL(2, true), QStringLiteral("Vaduz"));
}

TEST_F(GarminLblTest, LabelsAndPoiRecordsAreCachedApart) {
  EXPECT_EQ(lbl_->ReadLBL(2, true), QStringLiteral("Vaduz"));
  EXPECT_FALSE(lbl_->NameExist(2));
  EXPECT_EQ(lbl_->ReadLBL(3), QStringLiteral("Schaan"));
  EXPECT_TRUE(lbl_->NameExist(3));
  // Offset 3 as a POI record lies past the POI properties.
  EXPECT_THROW(lbl_->ReadLBL(3, true), VbError);
  lbl_->Reset();
  EXPECT_FALSE(lbl_->NameExist(3));
}

TEST_F(GarminLblTest, OffsetsOutsideTheLabelDataAreErrors) {
  EXPECT_THROW(lbl_->ReadLBL(5), VbError);
  EXPECT_THROW(lbl_->ReadLBL(0x3FFFFF), VbError);
}

}  // namespace
}  // namespace korvian::garmin

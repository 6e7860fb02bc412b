/*
 * Drives the calibration frame as a user would, with map clicks, focus events and key strokes, and
 * checks the boxes, the marks and the record behind them. The fixture collects the views the frame
 * asks for and counts its requests for the whole map. Expected pixel values depend on the shared
 * sizes in kMasse, because a click is converted from map box to picture pixels.
 */
#include "common/testing/widget_application.h"
#include "main/mapwindow/picture_maps/kalibrier_rahmen.h"
#include "main/mapwindow/testing/kalibrier_masse.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace korvian {
namespace {

using testing::kMasse;

// Bases are built before members, so what the first base sets up is in place before rahmen_, a
// QWidget, which needs a QApplication.
class KalibrierRahmenTest : public testing::WidgetApplicationFirst, public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&rahmen_, &KalibrierRahmen::zeigen, [this](const KalibAnsicht& a, bool marke) {
      ansichten_.push_back(a);
      mitMarke_ = marke;
    });
    QObject::connect(&rahmen_, &KalibrierRahmen::karteZeigen, [this] { ++karte_; });
    rahmen_.bearbeite(&record_, kMasse);
    rahmen_.show();
  }

  // Declared before the frame and so destroyed after it, since the frame keeps a pointer to this
  // record.
  KartenRecord record_;
  KalibrierRahmen rahmen_;
  std::vector<KalibAnsicht> ansichten_;
  bool mitMarke_ = false;
  int karte_ = 0;
};

TEST_F(KalibrierRahmenTest, ClicksFillThePixelBoxesAndReviewMarksThePoints) {
  ASSERT_TRUE(rahmen_.Starten());
  EXPECT_FALSE(rahmen_.KText[0]->isEnabled());
  EXPECT_TRUE(rahmen_.Shape2[1]->styleSheet().contains(QLatin1String("blue")));
  EXPECT_TRUE(rahmen_.Shape2[2]->styleSheet().contains(QLatin1String("red")));
  ASSERT_EQ(ansichten_.size(), 1U);
  for (const QPointF p : {QPointF(50, 40), QPointF(380, 30), QPointF(210, 290), QPointF(45, 280)}) rahmen_.MapPic_Click(p);
  EXPECT_EQ(karte_, 1);
  // One view from the start and one after each of the first three clicks; the fourth raises
  // karteZeigen instead.
  EXPECT_EQ(ansichten_.size(), 4U);
  // Point 2 is clicked at 380 with the picture shifted 600 to the left, which gives 980; point 3
  // at 290 with a shift of 500 upwards gives 790.
  EXPECT_EQ(rahmen_.KWert[2]->text(), QStringLiteral("980"));
  EXPECT_EQ(rahmen_.KWert[3]->text(), QStringLiteral("790"));
  EXPECT_TRUE(rahmen_.KText[0]->isEnabled());
  EXPECT_TRUE(rahmen_.Shape2[4]->styleSheet().contains(QLatin1String("green")));
  // In review a focused box shows its point with the mark.
  QFocusEvent fokus(QEvent::FocusIn);
  QApplication::sendEvent(rahmen_.KText[3], &fokus);
  ASSERT_GE(ansichten_.size(), 5U);
  EXPECT_TRUE(mitMarke_);
  EXPECT_EQ(ansichten_.back().marke, QPointF(210, 290));
}

TEST_F(KalibrierRahmenTest, TakingItMarksEmptyBoxesRedAndStoresOtherwise) {
  rahmen_.Starten();
  for (const QPointF p : {QPointF(50, 40), QPointF(380, 30), QPointF(210, 290), QPointF(45, 280)}) rahmen_.MapPic_Click(p);
  rahmen_.KText[0]->setText(QStringLiteral("9,48"));
  rahmen_.KText[1]->setText(QStringLiteral("9.56"));
  rahmen_.KText[3]->setText(QStringLiteral("47.12"));
  EXPECT_FALSE(rahmen_.Uebernehmen());
  EXPECT_TRUE(rahmen_.KText[2]->styleSheet().contains(QLatin1String("red")));
  EXPECT_TRUE(rahmen_.KText[1]->styleSheet().isEmpty());
  // A refused attempt leaves the coordinates in the record as they were, including those whose
  // boxes were filled.
  EXPECT_EQ(record_.LeftTopLon, 0);
  rahmen_.KText[2]->setText(QStringLiteral("47.16"));
  EXPECT_TRUE(rahmen_.Uebernehmen());
  EXPECT_FLOAT_EQ(record_.LeftTopLon, 9.48f);
  EXPECT_FLOAT_EQ(record_.RightTopLat, 47.16f);
  EXPECT_EQ(record_.PicWidth, 1000);
  EXPECT_TRUE(rahmen_.KText[2]->styleSheet().isEmpty());
}

TEST_F(KalibrierRahmenTest, TypedPixelValuesAreStored) {
  // setText() sends no key event, so 77 is not stored yet; the release of the typed 7 stores 777.
  rahmen_.KWert[1]->setText(QStringLiteral("77"));
  QTest::keyClick(rahmen_.KWert[1], Qt::Key_7);
  EXPECT_EQ(record_.LeftTopX, 777);
  ASSERT_FALSE(ansichten_.empty());
  EXPECT_EQ(ansichten_.back().bildVersatz, QPointF(0, 0));
}

}  // namespace
}  // namespace korvian

/*
 * Checks the level tables against hand-written rows and the map listing against files created in a
 * temporary folder.
 */
#include "main/mapwindow/vector_drawing/garmin_stufen.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

std::array<bool, 16> levels(int von, int bis) {
  std::array<bool, 16> l{};
  // An inverted range such as 16 to 15 skips the loop and marks no level; the last table case uses
  // this and expects 15 throughout.
  for (int i = von; i <= bis; ++i) l[static_cast<std::size_t>(i)] = true;
  return l;
}

TEST(GarminStufen, LevelsOfTheMapByPerformanceClass) {
  struct Fall {
    std::array<bool, 16> imgLevels;
    int systemMode;
    GarminStufenTabelle stufen;
  };
  for (const Fall& f : {
           Fall{levels(0, 15), 0, {9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 1, 1, 0, 0, 0, 0}},
           Fall{levels(0, 15), 3, {9, 9, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0}},
           Fall{levels(0, 15), 4, {9, 9, 8, 7, 6, 5, 4, 4, 3, 3, 2, 1, 1, 0, 0, 0}},
           Fall{levels(0, 4), 0, {4, 4, 4, 4, 4, 4, 3, 2, 2, 1, 1, 1, 0, 0, 0, 0}},   // coarser rows: 4
           Fall{levels(2, 5), 0, {5, 5, 5, 5, 5, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2}},   // finer rows: 2
           Fall{levels(16, 15), 0, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
       }) {
    EXPECT_EQ(garminStufenAusLevels(f.imgLevels, f.systemMode), f.stufen) << f.systemMode;
  }
}

TEST(GarminStufen, MapChoiceResetsTheFirstElevenSteps) {
  GarminStufenTabelle s{};
  // The fill value shows which steps are left alone: it must survive in steps 11 to 15.
  s.fill(7);
  garminStufenZuruecksetzen(s);
  EXPECT_EQ(s, (GarminStufenTabelle{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 7, 7, 7, 7, 7}));
}

TEST(GarminKarten, ImgFilesInAnyCaseSortedByName) {
  QTemporaryDir ordner;
  // The two names without the .img ending must be missing from the list; "img" lacks the dot and
  // so fails the suffix test.
  for (const char* name : {"zeta.IMG", "alpha.img", "Mitte.Img", "notiz.txt", "img"}) {
    QFile f(ordner.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(garminKarten(ordner.path()),
            (QStringList{QStringLiteral("alpha"), QStringLiteral("Mitte"), QStringLiteral("zeta")}));
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(garminKarten(ordner.filePath(QStringLiteral("fehlt"))).isEmpty());
}

}  // namespace
}  // namespace korvian

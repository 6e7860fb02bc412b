// The POI warning window's shipped pictures are the generator's drawing.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace korvian {
namespace {

const QString kOrdner = QStringLiteral("/Data/Design/MiniPOI");

TEST(WarnungBilder, TheGeneratorDrawsTheShippedPictures) {
  QTemporaryDir folder;
  ASSERT_EQ(QProcess::execute(QStringLiteral(PICTURE_GENERATOR), {folder.path()}), 0);
  int verglichen = 0;
  QDirIterator shipped(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR) + kOrdner, {QStringLiteral("*.bmp")}, QDir::Files);
  while (shipped.hasNext()) {
    const QString datei = shipped.next();
    SCOPED_TRACE(datei.toStdString());
    EXPECT_EQ(QImage(folder.path() + kOrdner + QLatin1Char('/') + shipped.fileName()), QImage(datei));
    ++verglichen;
  }
  EXPECT_EQ(verglichen, 3);
}

// The arrow points up from the centre; the rest is the transparent key the window leaves out.
TEST(WarnungBilder, TheArrowPointsUpOnTheKey) {
  const QImage pfeil(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Design/MiniPOI/Arrow.bmp"));
  ASSERT_EQ(pfeil.size(), QSize(40, 40));
  const QRgb schluessel = qRgb(252, 202, 156);
  EXPECT_EQ(pfeil.pixel(2, 2), schluessel);
  EXPECT_EQ(pfeil.pixel(37, 37), schluessel);
  EXPECT_EQ(pfeil.pixel(20, 8), qRgb(200, 0, 0));
  EXPECT_EQ(pfeil.pixel(20, 30), qRgb(200, 0, 0));
}

}  // namespace
}  // namespace korvian

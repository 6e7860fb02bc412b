// The running program showing a Garmin map while the user zooms in: the closer view is drawn
// with the map's finer level, once the map server has read it for the new view.

#include "main/app/testing/program_fixture.h"

#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "main/mapwindow/view/karten_ansicht.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace korvian {
namespace {

using testing::waitUntil;

constexpr double kVaduzLon = 9.5215, kVaduzLat = 47.1395;
constexpr qsizetype kGarminDrawnPixels = 300;  // the border alone takes more
constexpr double kCloseZoom = 40;              // the scale whose view asks for the map's finest level
constexpr int kGarminPreferred = 118;

// The Garmin server reads the map for a view.
int garminReadWaitMs() { return testing::ceilingMs(60000); }

class ProgramGarminViewTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override {
    portsLeadNowhere();
    // Where the vehicle stood when the program last ended.
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("DezLaenge"),
                              QString::number(kVaduzLon));
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("DezBreite"),
                              QString::number(kVaduzLat));
    // "Garmin map preferred": the map is drawn from the Garmin map server first.
    storeSetting(SettingsArray::Check, kGarminPreferred, QStringLiteral("1"));
  }
};

qsizetype pixelsApart(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  qsizetype differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return differing;
}

// The Garmin map of Liechtenstein chosen in the map window and drawn around Vaduz; the user then
// zooms in with the page keys: the closer view's first picture holds only what the server had
// read for the first view, and the picture changes by the map the server reads for the new one.
TEST_F(ProgramGarminViewTest, AfterAZoomTheCloserViewIsDrawn) {
  const QString img = testing::sharedDataPath(QStringLiteral("img/liechtenstein-cp1252.img"));
  if (!QFileInfo::exists(img)) KORVIAN_MISSING_SHARED_DATA() << img.toStdString();
  const QString folder = QDir(programFolder()).filePath(QStringLiteral("Maps/Garmin"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(img, QDir(folder).filePath(QStringLiteral("Liechtenstein.img"))));
  press(Qt::Key_K);
  Kartenfenster& window = program().parts().kartenfenster();
  ASSERT_TRUE(waitUntil([&] { return window.geladen() && window.fenster()->isVisible(); })) << "no map window";
  Zielfenster& map = *window.fenster();
  auto* list = map.findChild<QComboBox*>(QStringLiteral("ComboGarmin"));
  auto* field = map.findChild<KartenFeld*>();
  ASSERT_TRUE(list != nullptr && field != nullptr);
  ASSERT_EQ(list->findText(QStringLiteral("Liechtenstein")), 0);
  // The press on the list keeps the window from switching to its full view meanwhile.
  QTest::mouseClick(list, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return list->view()->isVisible(); })) << "the list did not open";
  const Kompositor& compositor = map.kompositor();
  ASSERT_TRUE(waitUntil([&] { return compositor.Basiskarte().size() == field->size(); })) << "no map drawn";
  const QImage without = compositor.Basiskarte().copy();
  QTest::keyClick(list->view(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return pixelsApart(compositor.Basiskarte(), without) >= kGarminDrawnPixels; },
                        garminReadWaitMs()))
      << "the picture shows no Garmin map";
  testing::saveScreenshot(compositor.Basiskarte(), QStringLiteral("first"));

  // Closer with the page keys, step by step, up to a scale finer than any view read so far: until
  // the first step the view follows the vehicle and may have changed its scale meanwhile, so the
  // number of steps varies.
  field->setFocus();
  const KartenAnsicht& view = map.ansicht();
  while (view.ZoomWert < kCloseZoom) {
    const double scale = view.ZoomWert;
    const int before = compositor.basiskarteGebaut();
    QTest::keyClick(field, Qt::Key_PageDown);
    ASSERT_TRUE(waitUntil([&] { return view.ZoomWert > scale && compositor.basiskarteGebaut() > before; }))
        << "the closer view was not drawn (scale " << scale << ")";
  }
  const QImage closer = compositor.Basiskarte().copy();
  testing::saveScreenshot(closer, QStringLiteral("closer"));
  EXPECT_TRUE(waitUntil([&] { return pixelsApart(compositor.Basiskarte(), closer) >= kGarminDrawnPixels; },
                        garminReadWaitMs()))
      << "the closer view shows no more of the map";
  testing::saveScreenshot(compositor.Basiskarte(), QStringLiteral("read"));
}

}  // namespace
}  // namespace korvian

/*
 * Drives the real window and its text and arrow helpers against a fake of the program's services.
 * A typical test adds records, sets options or writes the INI file, builds the window, then calls
 * `Anzeigen` or sends mouse and key events. Results are read from the window's accessors, from the
 * pixels of its last frame and from what the fake has recorded. The INI file and stored places are
 * prepared before the window is built, because its place and layout are checked straight after
 * construction.
 */
#include "main/poi/warning/warnung.h"

#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/poi/warning/warnung_dienste.h"
#include "main/poi/warning/warnung_text.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

namespace korvian {
namespace {

// The colour of the bar in the fake's arrow picture; the drawing tests look for exactly this value
// to see where the arrow points.
const QRgb kRot = qRgb(200, 0, 0);

// Answers from public fields, which a test may change between two calls, and records the window's
// requests in counters and lists instead of acting on them.
class FakeWarnungDienste : public WarnungDienste {
 public:
  SettingsArrays& settings() override { return setup.settings; }
  const LanguageTexts& texte() const override { return setup.templates.languageTexts; }
  int& Zeichenmodus() override { return modus; }
  const MeldungsListe& meldungen() const override { return liste; }
  double geschwindigkeit() const override { return tempo; }
  QImage symbol(const QString& icon) const override { return icon == QLatin1String("Bl50") ? symbolBild : QImage(); }
  // Keeps the category alone, so a test can count the notices and tell their kind but not their
  // text or sound.
  void Hinweis(const QString&, int kategorie, bool, int) override { hinweise.push_back(kategorie); }
  void vordergrundMerken() override {}
  void NaviVordergrund(int) override { ++rueckgaben; }
  void Form_KeyDown(int keyCode, int) override { tasten.push_back(keyCode); }
  void schliessen() override { ++geschlossen; }
  void poiListeZeigen() override { ++poiListe; }
  void hauptfensterHerholen() override {}
  void touchMenue(int nummer) override { touch = nummer; }
  void fehlerMeldung(const QString& titel, const QString& text) override { meldungen_.push_back(titel + ": " + text); }
  // Notes the size asked for before answering; `gefragt` is mutable because the interface makes
  // this call const.
  std::optional<QPoint> freierPlatz(const QSize& groesse) const override {
    gefragt = groesse;
    return frei;
  }

  testing::PoiTestInstallation setup;
  MeldungsListe liste;
  // Plain drawing unless a test sets a value below 10.
  int modus = 10;
  double tempo = 66;
  QImage symbolBild;
  std::vector<int> hinweise;
  std::vector<int> tasten;
  std::vector<QString> meldungen_;
  int rueckgaben = 0;
  int geschlossen = 0;
  int poiListe = 0;
  int touch = 0;
  // Empty by default: the main window then offers no room.
  std::optional<QPoint> frei;
  mutable QSize gefragt;

  // The lists need their full length before a window is built, since options and values are
  // reached by index, up to 209 in these tests.
  FakeWarnungDienste() {
    setup.settings.EinstOptions = QList<bool>(300, false);
    setup.settings.EinstWerte[1] = QStringList(300, QString());
    symbolBild = QImage(24, 24, QImage::Format_RGB32);
    symbolBild.fill(QColor(252, 202, 156));
    // `QImage::save` creates no folders, so the path has to exist before the arrow is written.
    QDir().mkpath(setup.file("Data/Design/MiniPOI"));
    // The arrow picture: a red bar from the centre up on the transparent key.
    QImage pfeil(40, 40, QImage::Format_RGB32);
    pfeil.fill(QColor(252, 202, 156));
    // Covers columns 17 to 22 and rows 2 to 19, the upper half alone. A bar through the whole
    // height would look the same turned by 180 degrees.
    for (int y = 2; y < 20; ++y)
      for (int x = 17; x < 23; ++x) pfeil.setPixel(x, y, kRot);
    pfeil.save(setup.file("Data/Design/MiniPOI/Arrow.bmp"), "BMP");
  }

  // Returns the index to pass to `Anzeigen`; the first record has index 1. The tests use event
  // code -1 for a speed camera and -2 for another POI.
  int neu(std::int16_t eventCode, const QString& titel, double km, float pfeilWinkel) {
    const int i = liste.eintragAnhaengen();
    liste[i].EventCode = eventCode;
    liste[i].Title = titel;
    liste[i].Distance = km;
    liste[i].ArrowAngle = pfeilWinkel;
    liste[i].Lat1 = 48;
    return i;
  }
  void ini(const QString& text) { testing::writeFile(setup.file("Korvian.ini"), text.toUtf8()); }
};

// The application base comes first so that it exists before the members, which hold images, and
// before any widget is made.
class WarnungTest : public testing::WidgetApplicationFirst, public ::testing::Test {
 protected:
  // The window keeps references to `d` and `aktiv`, so it must be gone before the fixture is; the
  // tests hold it in a local pointer.
  std::unique_ptr<Warnung> fenster() {
    return std::make_unique<Warnung>(d, aktiv, d.setup.path(), QStringLiteral("Korvian"));
  }
  FakeWarnungDienste d;
  int aktiv = 0;
};

TEST(WarnEntfTextTest, DistanceAndTimeToReach) {
  // `km` stays in kilometres in both unit settings, while `tempo` is in miles per hour when
  // `meilen` is set.
  struct Fall {
    double km;
    double tempo;
    bool meilen;
    const char* text;
  };
  // The expected times fit a speed raised by 4 km/h: 0.8 km at 66 gives 0.8 / 70 * 3600 = 41 s,
  // and 2.0 km at standstill gives 2 / 4 h = 30 min, so zero speed needs no division by zero. Two
  // hours for 200 km show as a dash, and 1e12 is held at the largest int.
  for (const Fall& f : {Fall{0.8, 66, false, "0.8 km (41s)"}, Fall{3.4, 50, false, "3 km (4min)"},
                        Fall{200, 100, false, "200 km (-)"}, Fall{2.0, 0, false, "2.0 km (30min)"}, Fall{2.5, 0, false, "2 km (38min)"},
                        Fall{1e12, 100, false, "2147483647 km (-)"},
                        Fall{1.0, 30, true, "0.6 mi (69s)"}, Fall{5.0, 30, true, "3 mi (6min)"}}) {
    EXPECT_EQ(WarnEntfText(f.km, f.tempo, f.meilen, QLocale::c()), QString::fromUtf8(f.text)) << f.km;
  }
  EXPECT_EQ(WarnEntfText(0.8, 66, false, QLocale(QLocale::German)), "0,8 km (41s)");
}

// In a 40 by 40 box the shaft runs 17 pixels to either side of the centre at 20,20, so the tip
// lies at 3. At 90 degrees the second line ends at x = 20 - 10 * cos(1), about 14.6, between the
// tip and the centre.
TEST(WarnPfeilTest, ZeroPointsUpNinetyLeft) {
  const auto oben = WarnPfeil(40, 40, 0);
  EXPECT_NEAR(oben[0].p1().x(), 20, 1e-9);
  EXPECT_NEAR(oben[0].p1().y(), 3, 1e-9);
  EXPECT_NEAR(oben[0].p2().y(), 37, 1e-9);
  const auto links = WarnPfeil(40, 40, 90);
  EXPECT_NEAR(links[0].p1().x(), 3, 1e-9);
  EXPECT_NEAR(links[0].p1().y(), 20, 1e-9);
  EXPECT_NEAR(links[1].p2().x(), 20 - 10 * std::cos(1.0), 1e-9);
}

// The camera comes first and the plain POI second, so warning colours that stuck after the switch
// would show.
TEST_F(WarnungTest, SpeedCameraSwitchesToTheWarningColoursAndBack) {
  const int poi = d.neu(-2, "Cafe", 0.8, 0);
  const int kamera = d.neu(-1, "Blitzer 50", 0.3, 0);
  auto w = fenster();
  w->Anzeigen(kamera);
  EXPECT_EQ(w->hintergrundFarbe(), kWarnOrange);
  EXPECT_EQ(w->entfFarbe(), 0);
  EXPECT_EQ(w->titelFarbe(), 0);
  w->Anzeigen(poi);
  EXPECT_EQ(w->hintergrundFarbe(), 0);
  EXPECT_EQ(w->entfFarbe(), 255);
  EXPECT_EQ(w->titelFarbe(), kWeiss);
  // Both sides use the default locale, so the check holds whatever decimal sign the machine uses;
  // 66 is the fake's speed.
  EXPECT_EQ(w->WarnEntf(), QString(WarnEntfText(0.8, 66, false)));
  EXPECT_EQ(w->WarnInfo(), "Cafe");
}

// Showing the same record again must stay silent, or a repeated refresh would sound each time.
// Only the change to another title adds a second notice.
TEST_F(WarnungTest, ANewTitleSoundsOnce) {
  const int a = d.neu(-2, "Cafe", 0.8, 0);
  const int b = d.neu(-2, "Museum", 1.5, 0);
  auto w = fenster();
  w->Anzeigen(a);
  w->Anzeigen(a);
  EXPECT_EQ(d.hinweise, std::vector<int>{205});
  w->Anzeigen(b);
  EXPECT_EQ(d.hinweise.size(), 2u);
  EXPECT_EQ(w->WarnInfoToolTip(), "Museum");
}

// The bar's 280 twips at 15 per pixel are 18.67, rounded to 19. Option 151 selects this bar and
// option 152 hides the window; the first is cleared before the second is set, so one rule is
// tested at a time.
TEST_F(WarnungTest, EmptyStateHeights) {
  d.neu(-2, "Cafe", 0.8, 0);
  auto w = fenster();
  aktiv = -1;
  w->Anzeigen(1);
  EXPECT_EQ(w->hoehe(), 80);
  d.setup.settings.EinstOptions[151] = true;
  w->Anzeigen(Warnung::kLeer);
  EXPECT_EQ(w->hoehe(), 19);
  EXPECT_EQ(w->WarnEntf(), "-");
  EXPECT_EQ(w->WarnInfo(), d.setup.templates.languageTexts.text(103, kMessageColumn));
  d.setup.settings.EinstOptions[151] = false;
  d.setup.settings.EinstOptions[152] = true;
  w->Anzeigen(Warnung::kLeer);
  EXPECT_EQ(w->hoehe(), 0);
  EXPECT_TRUE(w->isHidden());
  // A record has to bring back both the full height and the visibility after the hidden state.
  w->Anzeigen(1);
  EXPECT_EQ(w->hoehe(), 80);
  EXPECT_FALSE(w->isHidden());
}

// Value 208 holds the top and 209 the left edge, in twips: 1500 / 15 = 100 and 300 / 15 = 20. The
// INI keys must have no effect while Active is 0.
TEST_F(WarnungTest, InactiveIniKeepsTheDesignLayoutAndTheStoredPlace) {
  d.ini("[MiniPoiWindow]\nActive=0\nTextLeft=99\nWindowWidth=500\n");
  d.setup.settings.EinstWerte[1][208] = "1500";
  d.setup.settings.EinstWerte[1][209] = "300";
  auto w = fenster();
  EXPECT_EQ(w->pos(), QPoint(20, 100));
  EXPECT_EQ(w->layout().entf.rect, WarnungLayout{}.entf.rect);
  EXPECT_EQ(w->width(), 220);
}

// Without a place of its own the bar takes the main window's free place, else the fixed one; a
// stored place and an active ini layout keep theirs.
TEST_F(WarnungTest, WithoutAPlaceOfItsOwnTheBarTakesTheMainWindowsFreePlace) {
  d.frei = QPoint(580, 22);
  // The window is a temporary, destroyed at the end of the statement, so each expectation builds a
  // new one from the settings of that moment.
  EXPECT_EQ(fenster()->pos(), QPoint(580, 22));
  EXPECT_EQ(d.gefragt, QSize(220, 19)) << "the room asked for is the empty bar's";
  d.frei.reset();
  EXPECT_EQ(fenster()->pos(), QPoint(0, 133));
  d.frei = QPoint(580, 22);
  // The free place stays set here, which shows that the INI position goes before it.
  d.ini("[MiniPoiWindow]\nActive=1\nWindowLeft=10\nWindowTop=30\n");
  EXPECT_EQ(fenster()->pos(), QPoint(10, 30));
  // Switches the INI layout off again; otherwise its 10,30 could hide whether the stored place is
  // used.
  d.ini("[MiniPoiWindow]\nActive=0\n");
  d.setup.settings.EinstWerte[1][208] = "1500";
  d.setup.settings.EinstWerte[1][209] = "300";
  EXPECT_EQ(fenster()->pos(), QPoint(20, 100));
}

// The close box follows the new width: 300 - 18 = 282. Both messages are expected from
// construction alone, in the order in which the layout step checks the colours.
TEST_F(WarnungTest, ActiveIniLayoutAndRefusedNegativeColours) {
  d.ini("[MiniPoiWindow]\nActive=1\nWindowWidth=300\nTextLeft=60\nTextWarnColor=-5\nInfoFontColor=-7\n");
  auto w = fenster();
  EXPECT_EQ(w->width(), 300);
  EXPECT_EQ(w->layout().entf.rect.x(), 60);
  EXPECT_EQ(w->layout().cClose.x(), 282);
  EXPECT_EQ(d.meldungen_, (std::vector<QString>{
                              "Value Error: Please change TextWarnColor - value in INI-File. Current: -5",
                              "Value Error: Please change InfoFontColor - value in INI-File. Current: -7"}));
  // The refused -5 has become 0, so the camera's distance text is black.
  const int kamera = d.neu(-1, "Blitzer", 0.3, 0);
  w->Anzeigen(kamera);
  EXPECT_EQ(w->entfFarbe(), 0);
}

// The layout step holds places within 1048576 either way, so adding the width of 145 cannot
// overflow. The signs are checked too: a huge left edge stays positive and a hugely negative top
// stays negative.
TEST_F(WarnungTest, PlacesBeyondAnyScreenAreHeldSoEdgesStayNumbers) {
  d.ini("[MiniPoiWindow]\nActive=1\nTextLeft=1e300\nTextWidth=145\nInfoTop=-1e300\n");
  auto w = fenster();
  const QRect text = w->layout().entf.rect;
  EXPECT_GT(text.x(), 0);
  EXPECT_GT(text.right(), text.x()) << "no overflow at the right edge";
  EXPECT_LT(w->layout().info.rect.y(), 0);
}

// The section carries the picture's file name. It leaves out 1_Warn_Color, so the fallback 65535
// is expected rather than the 0 used without a picture.
TEST_F(WarnungTest, BackgroundPictureTakesItsColours) {
  QImage hintergrund(220, 80, QImage::Format_RGB32);
  hintergrund.fill(Qt::darkBlue);
  hintergrund.save(d.setup.file("Data/Design/MiniPOI/Blau.bmp"), "BMP");
  testing::writeFile(d.setup.file("Data/Design/MiniPOI/Colors.ini"),
                     "[Blau.bmp]\n1_Dist_Color=65280\n2_Text_Color=255\n[MiniPoiWindow]\nTextFont=DejaVu Sans\n");
  d.setup.settings.EinstWerte[1][151] = d.setup.file("Data/Design/MiniPOI/Blau.bmp");
  auto w = fenster();
  EXPECT_EQ(w->entfFarbe(), 65280);
  EXPECT_EQ(w->titelFarbe(), 255);
  EXPECT_EQ(w->layout().farben.warnEntf, 65535);
  EXPECT_EQ(w->layout().info.schrift, "DejaVu Sans");
  // No record has been shown yet, so the frame made during construction must already hold the
  // picture.
  EXPECT_EQ(w->bild().pixel(110, 78), QColor(Qt::darkBlue).rgb());
}

// The arrow in both drawing modes: angle 0 points up, 90 to the left (box 6,36 40x40).
TEST_F(WarnungTest, ArrowPointsByTheRecordInBothModes) {
  // With the box at 6,36, window pixel 26,44 is picture pixel 20,8, inside the upright bar, and
  // 14,56 is 8,20, where the bar lies after a quarter turn to the left. Checking both for each
  // angle rules out an arrow that was not cleared before the next one.
  for (int modus : {10, 7}) {
    d.modus = modus;
    const int oben = d.neu(-2, "Oben", 1, 0);
    const int links = d.neu(-2, "Links", 1, 90);
    auto w = fenster();
    w->Anzeigen(oben);
    QImage bild = w->bild();
    EXPECT_EQ(bild.pixel(26, 44), kRot) << modus;
    EXPECT_NE(bild.pixel(14, 56), kRot) << modus;
    w->Anzeigen(links);
    bild = w->bild();
    EXPECT_EQ(bild.pixel(14, 56), kRot) << modus;
    EXPECT_NE(bild.pixel(26, 44), kRot) << modus;
    // Goes through the paint event, so the widget itself must show the arrow, not just the stored
    // frame.
    const QImage grab = w->grab().toImage();
    EXPECT_EQ(grab.pixel(14, 56), kRot) << modus;
  }
}

TEST_F(WarnungTest, FocusGoesBackOnMouseUpByTheControl) {
  d.neu(-2, "Cafe", 0.8, 0);
  auto w = fenster();
  aktiv = -1;  // opened: activation does not hand the focus back again
  w->show();
  w->Anzeigen(1);
  // Showing the window may already have handed the focus back, so the clicks are counted from
  // here.
  const int vorher = d.rueckgaben;
  QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(20, 10));  // WarnPic: never
  EXPECT_EQ(d.rueckgaben, vorher);
  QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(100, 50));  // WarnInfo: always
  EXPECT_EQ(d.rueckgaben, vorher + 1);
  QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(3, 78));  // the form, not moved
  EXPECT_EQ(d.rueckgaben, vorher + 1);
  // Releasing on the form stores the place even without a move, converted back to twips: top in
  // 208, left in 209.
  EXPECT_EQ(d.setup.settings.EinstWerte[1][208], QString::number(w->y() * 15));
  EXPECT_EQ(d.setup.settings.EinstWerte[1][209], QString::number(w->x() * 15));
}

// Both ends stop instead of wrapping round. Up and Down are used up by the window, while F5 is
// passed on as the Windows key code 116, not as Qt's own value.
TEST_F(WarnungTest, UpAndDownStepWithinTheRecords) {
  d.neu(-2, "Eins", 1, 0);
  d.neu(-2, "Zwei", 1, 0);
  auto w = fenster();
  w->Anzeigen(1);
  QTest::keyClick(w.get(), Qt::Key_Up);
  EXPECT_EQ(w->aktuellerDatensatz(), 1);
  QTest::keyClick(w.get(), Qt::Key_Down);
  EXPECT_EQ(w->aktuellerDatensatz(), 2);
  QTest::keyClick(w.get(), Qt::Key_Down);
  EXPECT_EQ(w->aktuellerDatensatz(), 2);
  EXPECT_TRUE(d.tasten.empty());
  QTest::keyClick(w.get(), Qt::Key_F5);
  EXPECT_EQ(d.tasten, std::vector<int>{116});
}

// The touch menu needs the two settings below and a click on the form; on the title the list opens
// even then. The final count of 2 also proves that the second double click opened no list.
TEST_F(WarnungTest, DoubleClickOpensTheTouchMenuOrThePoiList) {
  auto w = fenster();
  QTest::mouseDClick(w.get(), Qt::LeftButton, {}, QPoint(3, 78));
  EXPECT_EQ(d.poiListe, 1);
  EXPECT_EQ(d.touch, 0);
  d.setup.settings.EinstCheck[201] = true;
  d.setup.settings.EinstCheck[212] = true;
  QTest::mouseDClick(w.get(), Qt::LeftButton, {}, QPoint(3, 78));
  EXPECT_EQ(d.touch, 30);
  QTest::mouseDClick(w.get(), Qt::LeftButton, {}, QPoint(100, 50));  // WarnInfo
  EXPECT_EQ(d.poiListe, 2);
}

// A failed call of the drawing classes switches the program to plain drawing.
TEST_F(WarnungTest, DrawingErrorSwitchesToPlainDrawing) {
  d.modus = 7;
  d.setup.settings.EinstOptions[201] = true;
  auto w = fenster();
  // Reports the failure directly, so no drawing call has to fail for real. The mode is written
  // through the reference the fake returns, and the choice moves from option 201 to 200.
  w->gdip_Error(2, QStringLiteral("Invalid Parameter"), QStringLiteral("cGraphics"));
  EXPECT_EQ(d.modus, 10);
  EXPECT_TRUE(d.setup.settings.EinstOptions[200]);
  EXPECT_FALSE(d.setup.settings.EinstOptions[201]);
  EXPECT_EQ(d.meldungen_, std::vector<QString>{
                              "GDI Error: Error by graphic rendering\r\nPlease restart program.\r\nCode: Invalid Parameter"});
  const int i = d.neu(-2, "Cafe", 1, 0);
  w->Anzeigen(i);
  EXPECT_EQ(w->bild().pixel(26, 44), kRot);  // now drawn plainly
}

// Showing the window sets the caller's flag to -1 through the reference, and the close box must
// reset it. The fake just counts the request to close, so `w` stays valid after the click.
TEST_F(WarnungTest, CloseBoxClearsTheFlag) {
  auto w = fenster();
  w->show();
  EXPECT_EQ(aktiv, -1);
  QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->layout().cClose.center());
  EXPECT_EQ(aktiv, 0);
  EXPECT_EQ(d.geschlossen, 1);
}

}  // namespace
}  // namespace korvian

// The designs that come with the program, tried as a new user would on car screens.
#include "common/files/ini_file.h"
#include "common/testing/data_template.h"
#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "main/designs/testing/design_fixture.h"
#include "main/designs/testing/design_load_parts.h"
#include "main/designs/testing/shipped_designs.h"
#include "main/gps/testing/capture_replay.h"
#include "main/gps/ui/display_texts.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/main_window/settings_loading.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/testing/fixed_template_environment.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QSettings>

namespace korvian {
namespace {

using testing::kDataTemplate;

// The label texts of the instrument display after the whole capture of a receiver (one of four
// satellite systems gives the longest lines).
std::map<QString, QString> displayTexts(const QString& capture) {
  testing::FesteVorlagen vorlagen;
  loadLanguageTexts(kDataTemplate + QStringLiteral("/Data/Language/Standard.lng"), vorlagen.texte);
  GpsFix fix;
  GpsAuswertungsZustand zustand;
  SatTabelle tabelle;
  Satellitensysteme systeme;
  // The callback overwrites the four copies whenever it is called, so after the replay they hold
  // the state at the end of the capture.
  testing::replayCapture(testing::captureWithoutComments(capture),
                         [&](const AuswertungsErgebnis&, const NmeaAuswertung& auswertung) {
                           fix = auswertung.fix;
                           zustand = auswertung.zustand;
                           tabelle = auswertung.satelliten;
                           systeme = auswertung.systeme;
                         });
  // The keys are control names, under which the test sets the texts. Values the capture does not
  // supply, such as the buffer's 1200, are fixed here.
  return {
      {"Geschwindigkeit", QString::number(fix.Geschwindigkeit)},
      {"Geschwindigkeit2", QString::number(fix.Geschwindigkeit) + QStringLiteral(" km/h")},
      {"GPS_Lgrad", QStringLiteral("%1° E").arg(fix.Laenge, 0, 'f', 5)},
      {"GPS_Bgrad", QStringLiteral("%1° N").arg(fix.Breite, 0, 'f', 5)},
      {"Uhrzeit", zustand.FixZeitText.toString()},
      {"Kilometer", Anzeigetexte::kilometer(vorlagen, fix, {})},
      {"GPS_Satelliten", Anzeigetexte::satelliten(vorlagen, zustand, tabelle)},
      {"Buffer", Anzeigetexte::puffer(vorlagen, 1200)},
      {"GPS_Empfang", Anzeigetexte::empfang(vorlagen, zustand.HDOP)},
      {"GPS_Hoehe", Anzeigetexte::hoehe(vorlagen, zustand, {})},
      {"GPS_DGPS", Anzeigetexte::dgps(vorlagen, zustand, systeme)},
      {"GPS_Status", Anzeigetexte::status(vorlagen, zustand, false)},
      {"Hoehenwerte", SystemAPI::TextVorlage(vorlagen, vorlagen.texts().text(10, kTextColumn), QStringLiteral("1234"),
                                             QStringLiteral("456"), QStringLiteral("789"))},
      // the time since the fix and the time it took, as after a long drive
      {"GPS_FIX", SystemAPI::TextVorlage(vorlagen, vorlagen.texts().text(33, kTextColumn), QStringLiteral("10:42:37"),
                                         QStringLiteral("12:45"))},
  };
}

// Sizes are in pixels; the test multiplies them by 15 to get twips.
struct Screen {
  const char* design;
  int width;
  int height;
};

class ShippedDesignsTest : public testing::DesignFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  ShippedDesignsTest() { testing::copyShippedDesigns(kDataTemplate, program_.path()); }
  QString designFile(const char* name) const { return path(QStringLiteral("Design/%1.kvd").arg(QLatin1String(name))); }
};

using testing::rectOf;
// Tag "1" counts as shown even while Visible() is false, so such controls take part in the bounds
// and overlap checks too.
bool shown(const WindowControl& c) { return c.Visible() || c.Tag() == QLatin1String("1"); }

// Loads a design, fills its labels from a receiver's capture and lays it out for the given screen.
// It then judges the result twice: by the rectangles of the controls, and by pixels grabbed from
// the window.
TEST_P(ShippedDesignsTest, ANewUserSeesARealInstrumentWindow) {
  const Screen screen = GetParam();
  // 800 x 480 pixels become 12000 x 7200 twips.
  host_.screen = QRect(0, 0, screen.width * 15, screen.height * 15);
  window().show();
  QApplication::processEvents();
  testing::DesignLoadParts parts(design());
  design().files().DesignLaden(designFile(screen.design));
  INILaden(window(), parts, designFile(screen.design), 3);
  // The texts go in before the layout and the checks, so that the labels are judged with realistic
  // contents.
  for (const auto& [name, text] : displayTexts(testing::sharedDataPath(QStringLiteral("nmea/ublox-zed-f9p-nmea.log")))) {
    control(name.toLatin1().constData()).setText(text);
  }
  window().MoveWindow(0, 0, screen.width * 15, screen.height * 15);
  QApplication::processEvents();
  design().layout().OrdneControls();
  design().drawing().GDIZeichnen();
  EXPECT_TRUE(prompts_.boxes.isEmpty()) << prompts_.boxes.join('\n').toStdString();
  const QImage shot = window().grab().toImage();
  testing::saveScreenshot(shot, QStringLiteral("design-%1-%2x%3").arg(screen.design).arg(screen.width).arg(screen.height));

  const QRect client(0, 0, window().ScaleWidth(), window().ScaleHeight());
  QList<const WindowControl*> boxes;
  QList<const WindowControl*> labels;
  for (const WindowControl* c : window().controls()) {
    if (c->kind() == WindowControl::Kind::ValueBox || c->Tag() == QLatin1String("X") || !shown(*c)) continue;
    EXPECT_TRUE(client.contains(rectOf(*c))) << c->objectName().toStdString();
    // Controls of other kinds are checked against the window's bounds above but join neither list.
    if (c->kind() == WindowControl::Kind::PictureBox) boxes.append(c);
    if (c->kind() == WindowControl::Kind::Label) labels.append(c);
  }
  // Stops here on a wrong count, since the overlap check below would pass easily with boxes
  // missing.
  ASSERT_EQ(boxes.size(), 5);
  // Boxes are compared with boxes and labels with labels, so a label may lie on a picture box.
  // Starting j at i + 1 takes each pair once: five boxes give ten pairs.
  for (const QList<const WindowControl*>& group : {boxes, labels}) {
    for (qsizetype i = 0; i < group.size(); ++i) {
      for (qsizetype j = i + 1; j < group.size(); ++j) {
        const QRect a = rectOf(*group[i]);
        const QRect b = rectOf(*group[j]);
        EXPECT_FALSE(a.intersects(b)) << group[i]->objectName().toStdString() << " " << group[i]->text().toStdString()
                                      << " " << a.x() << "," << a.y() << " " << a.width() << "x" << a.height() << " / "
                                      << group[j]->objectName().toStdString() << " " << group[j]->text().toStdString()
                                      << " " << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
      }
    }
  }

  // pixels of the window's area below the menu bar
  const QImage area = window().instrumentArea().grab().toImage();
  const auto pixelAt = [&](int xTwips, int yTwips) { return area.pixelColor(xTwips / 15, yTwips / 15); };
  const QImage background(path(QStringLiteral("Data/Design/%1/Hintergrund.png").arg(screen.design)));
  ASSERT_FALSE(background.isNull());
  // A point in the last column of pixels, 20 pixels below the middle: with a client width of 12000
  // twips, x is 11985, pixel 799. The loop below makes sure that no shown control covers it, so
  // the background must be visible there.
  const QPoint free(client.width() - 15, client.height() / 2 + 300);
  for (const WindowControl* c : window().controls()) {
    if (c->kind() != WindowControl::Kind::ValueBox && shown(*c)) {
      ASSERT_FALSE(rectOf(*c).contains(free)) << c->objectName().toStdString();
    }
  }
  // The height is scaled to the picture's own rows: with a client height of 7200 twips, y is 3900,
  // which is row 260 of a picture 480 pixels high.
  const QColor expected = background.pixelColor(background.width() - 1, background.height() * free.y() / client.height());
  const QColor seen = pixelAt(free.x(), free.y());
  // The limit is for the three channels together, under 8 each on average, which leaves room for
  // the blending of a scaled picture.
  EXPECT_LT(std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green()) +
                std::abs(seen.blue() - expected.blue()),
            24);
  // the dial face, off its marks: near the centre but beside the needle's disc
  const WindowControl& dial = control("Anzeige_Tacho");
  // An eighth of the width to the right of the centre and a fifth of the height above it: in a box
  // of 2400 twips, 20 pixels right and 32 up.
  const QColor face = pixelAt(dial.Left() + dial.Width() / 2 + dial.Width() / 8, dial.Top() + dial.Height() / 2 - dial.Height() / 5);
  // Black would suggest a dial without its face, and the colour of the free point a dial through
  // which the background shows.
  EXPECT_NE(face, QColor(Qt::black));
  EXPECT_NE(face, pixelAt(free.x(), free.y()));
  // the speed in its colour
  const WindowControl& speed = control("Geschwindigkeit");
  // Red sits in the low byte. Shifts bind tighter than the mask, so 0xFF8000 gives red 0, green
  // 128 and blue 255.
  const QColor speedColour = QColor(speed.ForeColor() & 0xFF, speed.ForeColor() >> 8 & 0xFF, speed.ForeColor() >> 16 & 0xFF);
  int inColour = 0;
  // Only exact matches count. Smoothed edges of the digits have mixed colours, so it is the solid
  // inner strokes that must supply more than 20 pixels.
  for (int x = speed.Left() / 15; x < (speed.Left() + speed.Width()) / 15; ++x) {
    for (int y = speed.Top() / 15; y < (speed.Top() + speed.Height()) / 15; ++y) {
      if (area.pixelColor(x, y) == speedColour) ++inColour;
    }
  }
  EXPECT_GT(inColour, 20);
}

INSTANTIATE_TEST_SUITE_P(CarScreens, ShippedDesignsTest,
                         ::testing::Values(Screen{"Windows10", 800, 480}, Screen{"Windows10", 1280, 720},
                                           Screen{"Windows8", 800, 480}, Screen{"Windows8", 1280, 720},
                                           Screen{"WideKorvian", 800, 480}, Screen{"WideKorvian", 1280, 720},
                                           Screen{"Korvian", 800, 600}, Screen{"Korvian", 1024, 768},
                                           Screen{"KorvianNacht", 800, 600}, Screen{"KorvianNacht", 1024, 768}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           // GoogleTest needs unique names. Design and width suffice here, as in
                           // Windows10_800 and Windows10_1280; a second height for the same pair
                           // would clash.
                           return std::string(info.param.design) + "_" + std::to_string(info.param.width);
                         });

// Every key of a design file with its value.
std::map<QString, QString> keysOf(const QString& file) {
  // QSettings joins section and key with a slash, which gives names such as GPSWindow/WinHeight.
  QSettings ini(file, QSettings::IniFormat);
  std::map<QString, QString> keys;
  for (const QString& key : ini.allKeys()) keys[key] = ini.value(key).toString();
  return keys;
}

// Uses the parameterised fixture without a parameter, so GetParam() must not be called here. Both
// files pass through the same adjustments before they are compared, which leaves the differences
// that matter.
TEST_F(ShippedDesignsTest, EveryShippedDesignSavesBackAsItWasLoaded) {
  window().show();
  QApplication::processEvents();
  for (const char* name : {"Korvian", "KorvianNacht", "WideKorvian", "Windows10", "Windows8"}) {
    SCOPED_TRACE(name);
    design().files().DesignLaden(designFile(name));
    design().files().DesignSpeichern(path("Saved.kvd"), false);
    std::map<QString, QString> shipped = keysOf(designFile(name));
    std::map<QString, QString> saved = keysOf(path("Saved.kvd"));
    // A file that cannot be read gives an empty map, and two empty maps would compare equal.
    ASSERT_FALSE(shipped.empty());
    for (auto* keys : {&shipped, &saved}) {
      keys->erase("Programm/Version");
      // the window's height counts the title of the saving system
      const int client = (*keys)["GPSWindow/WinHeight"].toInt() * 15 - (*keys)["Programm/OrgCapHeight"].toInt();
      (*keys)["GPSWindow/WinHeight"] = QString::number(client);
      // Erased only after the subtraction above has used it: a WinHeight of 480 with a caption of
      // 330 twips gives 480 * 15 - 330 = 6870. The erase also removes the empty entry that []
      // creates where the key was absent.
      keys->erase("Programm/OrgCapHeight");
      // a label that sizes itself to its text takes the size of the fonts installed
      const auto value = [keys](const QString& key) {
        // Looks up with find, because [] would insert empty keys into the map that is being walked
        // and compared.
        const auto found = keys->find(key);
        return found == keys->end() ? QString() : found->second;
      };
      // No increment in the header: the last line of the body moves on, either past the entry or
      // to the one erase returns.
      for (auto it = keys->begin(); it != keys->end();) {
        const QString section = it->first.section('/', 0, 0);
        // Erasing sizes cannot change this answer for later keys of the section, since AutoSize
        // and Alignment themselves stay in the map.
        const bool sized = value(section + "/AutoSize") == "1" && !value(section + "/Alignment").isEmpty();
        const bool size = it->first.endsWith("/WinWidth") || it->first.endsWith("/WinHeight");
        it = sized && size ? keys->erase(it) : std::next(it);
      }
    }
    EXPECT_EQ(saved, shipped);
  }
}

// Runs the picture generator into an empty folder and compares its output, pixel by pixel, with
// the pictures of the data template.
TEST(DesignPictures, TheGeneratorDrawsTheShippedPictures) {
  QTemporaryDir folder;
  // A generator that fails to start or crashes yields a negative result, so the test stops here in
  // those cases too.
  ASSERT_EQ(QProcess::execute(QStringLiteral(PICTURE_GENERATOR), {folder.path()}), 0);
  int compared = 0;
  QDirIterator shipped(kDataTemplate + QStringLiteral("/Data/Design"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
  while (shipped.hasNext()) {
    const QString file = shipped.next();
    // Swaps the template's root for the temporary folder and keeps the rest of the path, so the
    // generator has to write the same tree, starting at /Data/Design.
    const QString drawn = folder.path() + file.mid(kDataTemplate.size());
    SCOPED_TRACE(drawn.toStdString());
    // One common format keeps differences in how the files store their pixels out of the
    // comparison. A picture that was not drawn loads as a null image and fails against the shipped
    // one.
    EXPECT_EQ(QImage(drawn).convertToFormat(QImage::Format_ARGB32), QImage(file).convertToFormat(QImage::Format_ARGB32));
    ++compared;
  }
  // Guards against a search that finds no pictures and so compares nothing; the number has to
  // change whenever a shipped picture is added or removed.
  EXPECT_EQ(compared, 25);
}

}  // namespace
}  // namespace korvian

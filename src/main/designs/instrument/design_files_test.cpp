/*
 * Saves instrument designs and loads them back, then compares the windows, the settings, the
 * picture files and the message boxes. Most tests write a small design file by hand, run
 * DesignLaden on it and read the window's controls and settings; the others run DesignSpeichern
 * and look at the files it leaves. The fixture supplies the window, the recorded prompts and a
 * host whose screen area a test can set. DesignLaden runs here without the settings loader that
 * the menu calls after it, so the tests check names and values of pictures, not their display.
 */
#include "main/designs/instrument/design_files.h"

#include "common/files/ini_file.h"
#include "common/testing/unprivileged.h"
#include "main/designs/testing/design_fixture.h"

#include <QFile>
#include <QImage>

namespace korvian {
namespace {

using testing::DesignFixture;

// A stored object of the traffic window, as that window registers it.
class FakeTrafficObject : public StoredControlObject {
 public:
  // The name doubles as the section of the design file, so it has to match the section a test
  // writes or expects.
  explicit FakeTrafficObject(QString name) : name_(std::move(name)) {}
  QString storedName() const override { return name_; }
  ControlValues storedValues() const override { return values; }
  void applyStoredValues(const ControlValues& v) override { values = v; }
  // Public, so a test can set what will be saved and read what a load applied. The lengths are
  // multiples of 15 twips and thus whole pixels, which lets them come back from a file unchanged.
  ControlValues values{"Arial", 10, false, false, false, false, 0, 0xFFFFFF, 1, false, 0, 300, 600, 1500, 450};

 private:
  QString name_;
};

// Gives each test a window that is already shown and whose pending events are done, so that a late
// first resize does not disturb the sizes a test compares. The Design folder is made here because
// write() creates files but no folders.
class DesignFilesTest : public DesignFixture {
 protected:
  DesignFilesTest() {
    window().show();
    QApplication::processEvents();
    QDir().mkpath(path("Design"));
  }
  // Replaces the whole file, since WriteOnly truncates; a test can call it again in a loop without
  // keys left from the round before.
  void write(const QString& file, const QString& text) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
  }
  // A file that cannot be opened gives an empty array, which differs from the bytes of a real
  // picture.
  static QByteArray bytesOf(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  // Makes the parent folders first and picks the image format by the suffix of the file name.
  static void picture(const QString& file, QColor colour) {
    QDir().mkpath(QFileInfo(file).path());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(file));
  }
};

// Runs the full round trip: change one window, save it, load the file into a second window and
// compare the two. The file is also read directly, so an error made alike in saving and loading
// would still show.
TEST_F(DesignFilesTest, ASavedDesignComesBackInAFreshWindow) {
  FakeTrafficObject speed("TMCGeschwindigkeit");
  window().registerStoredObject(&speed);
  WindowControl& label = control("Kilometer");
  label.setFontName("Courier New");
  label.setFontSize(12.75);
  label.setFontItalic(true);
  label.setForeColor(0x123456);
  label.setBackStyle(WindowControl::kOpaque);
  label.setBackColor(0x0000FF);
  label.setAutoSize(false);
  label.setAlignment(WindowControl::kRightJustify);
  // Lengths are stored in pixels of 15 twips, so only multiples of 15 return exactly: 1500, 3000,
  // 2400 and 450 become 100, 200, 160 and 30.
  label.Move(1500, 3000, 2400, 450);
  control("Anzeige_Sats").Move(6000, 4500, 3000, 2250);
  SettingsArrays& settings = window().values().settings;
  for (int number = 0; number <= 99; ++number) {
    // Number 45 is the log path, which loading skips, so it gets no test value and is left out of
    // the comparison below.
    if (number != 45) settings.EinstWerte[1][number] = QStringLiteral("w%1").arg(number);
    settings.EinstFarben[1][number] = QString::number(number * 1000);
    // Multiples of 3 here and of 5 below give the two flag lists different patterns, so a mix-up
    // of their sections would fail.
    settings.EinstCheck[number] = number % 3 == 0;
    settings.EinstOptions[number] = number % 5 == 0;
  }
  // Number 37 is a picture setting. Its file lies outside the design's picture folder, so saving
  // has to copy it and store the bare name.
  settings.EinstWerte[1][37] = path("elsewhere/dial.png");
  picture(settings.EinstWerte[1][37], Qt::blue);
  // The second number, 120, is the one looked for in setting 14 at the end.
  design().geometry = {40, 120, 100, 90};
  speed.values.FontSize = 14;
  design().files().DesignSpeichern(path("Design/Mine.kvd"), false);
  EXPECT_TRUE(prompts_.boxes.isEmpty()) << prompts_.boxes.join('\n').toStdString();
  EXPECT_EQ(SystemAPI::INILesen(path("Design/Mine.kvd"), "Programm", "Version"), "2.97");
  EXPECT_EQ(SystemAPI::INILesen(path("Design/Mine.kvd"), "Kilometer", "FontSize"), "12.75");
  EXPECT_EQ(SystemAPI::INILesen(path("Design/Mine.kvd"), "Werte", "37"), "dial.png");
  EXPECT_EQ(settings.EinstWerte[1][37], path("elsewhere/dial.png"));  // the full path stays in use
  EXPECT_EQ(bytesOf(path("Data/Design/Mine/dial.png")), bytesOf(path("elsewhere/dial.png")));
  // The preview picture lies beside the design file under the same base name; the menu's load
  // dialog relies on that when a user picks the picture.
  EXPECT_FALSE(QImage(path("Design/Mine.jpg")).isNull());

  // A second window with its own settings is needed, because the first one already holds the
  // values and would hide a key that was never read.
  Window fresh = newWindow();
  fresh.window->show();
  QApplication::processEvents();
  FakeTrafficObject freshSpeed("TMCGeschwindigkeit");
  // Has to be registered before the load, as DesignLaden applies values only to objects the window
  // knows at that moment.
  fresh.window->registerStoredObject(&freshSpeed);
  fresh.design->files().DesignLaden(path("Design/Mine.kvd"));
  for (const char* name : {"Kilometer", "Anzeige_Sats", "Uhrzeit", "Anzeige_Tacho"}) {
    SCOPED_TRACE(name);
    // The list mixes changed controls with ones this test leaves alone, so untouched values are
    // checked as well.
    EXPECT_EQ(controlValuesOf(*fresh.window->control(name)), controlValuesOf(*window().control(name)));
  }
  EXPECT_EQ(freshSpeed.values, speed.values);
  EXPECT_EQ(fresh.window->ScaleWidth(), window().ScaleWidth());
  EXPECT_EQ(fresh.window->ScaleHeight(), window().ScaleHeight());
  const SettingsArrays& read = fresh.window->values().settings;
  for (int number = 0; number <= 99; ++number) {
    SCOPED_TRACE(number);
    // The loaded window holds the bare file name for 37, while the saving window still holds the
    // full path.
    const QString expected = number == 37 ? QStringLiteral("dial.png") : settings.EinstWerte[1][number];
    if (number != 45) {
      EXPECT_EQ(read.EinstWerte[1][number], expected);
    }
    EXPECT_EQ(read.EinstFarben[1][number], settings.EinstFarben[1][number]);
    EXPECT_EQ(read.EinstCheck[number], settings.EinstCheck[number]);
    EXPECT_EQ(read.EinstOptions[number], settings.EinstOptions[number]);
  }
  // The loop had put w14 here before saving, so 120 shows that the geometry replaced it.
  EXPECT_EQ(read.EinstWerte[1][14], "120");  // the scale geometry went into 13 to 16
}

// Sets one version on each side of every format limit. A stored 100 stays 100 twips in 2.46 and
// becomes 100 * 15 = 1500 from 2.47 on; setting 150 is read below 2.7 only; the speed label is put
// at 90 up to 2.95 and takes its own 40 * 15 = 600 after that.
TEST_F(DesignFilesTest, OlderFormatsAreReadByTheirVersion) {
  FakeTrafficObject speed("TMCGeschwindigkeit");
  window().registerStoredObject(&speed);
  const struct {
    const char* version;
    int left;         // of Kilometer, stored as 100
    bool reads150;    // settings beyond 99
    int speedLeft;    // of TMCGeschwindigkeit, stored as 40
  } cases[] = {
      {"2.46", 100, true, 90},
      {"2.69", 1500, true, 90},
      {"2.95", 1500, false, 90},
      {"2.96", 1500, false, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Reset in each round, as the value a former round loaded would otherwise pass for one read
    // now.
    window().values().settings.EinstWerte[1][150] = "before";
    write(path("Design/Old.kvd"), QStringLiteral("[Programm]\nVersion=%1\n[Werte]\n150=after\n"
                                                 "[Kilometer]\nPosLeft=100\n"
                                                 "[TMCGeschwindigkeit]\nPosLeft=40\n")
                                      .arg(c.version));
    design().files().DesignLaden(path("Design/Old.kvd"));
    EXPECT_EQ(control("Kilometer").Left(), c.left);
    EXPECT_EQ(window().values().settings.EinstWerte[1][150], c.reads150 ? "after" : "before");
    EXPECT_EQ(speed.values.PosLeft, c.speedLeft);
  }
}

// The frame and title of the saving system are taken off and those of this window are put on, so
// the client area stays the same.
TEST_F(DesignFilesTest, AnotherFrameAndTitleGiveTheSameClientSize) {
  write(path("Design/Frame.kvd"),
        "[Programm]\nVersion=2.97\nOrgCapHeight=330\nBorderWidth=60\n[GPSWindow]\nWinWidth=660\nWinHeight=502\n");
  design().files().DesignLaden(path("Design/Frame.kvd"));
  // 660 x 502 pixels with a frame of 4 and a title of 22 pixels: the client is 652 x 458 pixels
  // below the menu bar here, the window has no frame
  EXPECT_EQ(window().WinWidth(), (660 - 8) * 15);
  // In twips: 502 * 15 = 7530, less the stored title of 330 and twice the stored border of 60,
  // leaves 7080. The window's own KopfHoehe is added on top and is not part of ScaleHeight.
  EXPECT_EQ(window().ScaleHeight(), (502 - 22 - 8) * 15 - 0);
}

// The design is 1600 pixels wide and the screen 800, so the window is cut to the screen and the
// controls have to shrink by the same ratio.
TEST_F(DesignFilesTest, ADesignLargerThanTheScreenIsScaledToIt) {
  host_.screen = QRect(0, 0, 800 * 15, 600 * 15);
  // The height of the window above its client area, in twips. Written as OrgCapHeight it cancels
  // out against the window's own, which leaves a client height of 1200 pixels.
  const int menu = window().WinHeight() - window().ScaleHeight();
  write(path("Design/Big.kvd"), QStringLiteral("[Programm]\nVersion=2.97\nBorderWidth=0\nOrgCapHeight=%1\n[GPSWindow]\n"
                                               "WinWidth=1600\nWinHeight=%2\n"
                                               "[Anzeige_Tacho]\nPosLeft=800\nPosTop=600\nWinWidth=400\nWinHeight=300\n")
                                    .arg(menu)
                                    .arg(1200 + menu / 15));
  design().files().DesignLaden(path("Design/Big.kvd"));
  EXPECT_EQ(window().WinWidth(), 800 * 15);
  const WindowControl& dial = control("Anzeige_Tacho");
  // Here 12000 / 1600 / 15 = 0.5, so the dial stored at 800 pixels, or 12000 twips, ends at 6000.
  // The height has its own factor, since the menu takes part of the 600 pixels.
  const double x = window().ScaleWidth() / 1600.0 / 15;
  const double y = window().ScaleHeight() / 1200.0 / 15;
  // Two twips of play allow for rounding in the layout.
  EXPECT_NEAR(dial.Left(), 800 * 15 * x, 2);
  EXPECT_NEAR(dial.Top(), 600 * 15 * y, 2);
  EXPECT_NEAR(dial.Width(), 400 * 15 * x, 2);
  EXPECT_NEAR(dial.Height(), 300 * 15 * y, 2);
}

// Without a monitor area the design's size holds: shrinking to the empty area saved a width of
// 0 and started every later session unseen.
TEST_F(DesignFilesTest, AnEmptyScreenAreaNeverShrinksTheWindowToNothing) {
  // A default QRect is empty, which stands for a session without a monitor.
  host_.screen = QRect();
  const int menu = window().WinHeight() - window().ScaleHeight();
  write(path("Design/Small.kvd"), QStringLiteral("[Programm]\nVersion=2.97\nBorderWidth=0\nOrgCapHeight=%1\n"
                                                 "[GPSWindow]\nWinWidth=640\nWinHeight=%2\n")
                                      .arg(menu)
                                      .arg(400 + menu / 15));
  design().files().DesignLaden(path("Design/Small.kvd"));
  EXPECT_EQ(window().WinWidth(), 640 * 15);
  // Only a lower bound is checked for the height; the point is that it did not collapse.
  EXPECT_GE(window().ScaleHeight(), 300 * 15);
}

// Covers the three outcomes: an ordinary load deletes the kept design, a load with an alternative
// design active keeps it, and loading the kept design itself must not delete the file just read.
TEST_F(DesignFilesTest, TheKeptDesignSurvivesOnlyItsOwnLoadAndAlternativeDesigns) {
  write(path("Design/Other.kvd"), "[Programm]\nVersion=2.97\n");
  const struct {
    const char* loaded;
    bool alternative;
    bool survives;
  } cases[] = {
      {"Design/Other.kvd", false, false},
      {"Design/Other.kvd", true, true},
      {"Design/Aktuell.kvd", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loaded);
    // Written anew in each round, because the first case deletes both the file and the picture.
    write(path("Design/Aktuell.kvd"), "[Programm]\nVersion=2.97\n");
    picture(path("Data/Design/Aktuell/back.png"), Qt::red);
    QDir().mkpath(path("Data/Design/Aktuell/Menu"));
    window().values().AltDesignActive = c.alternative;
    design().files().DesignLaden(path(c.loaded));
    EXPECT_EQ(QFile::exists(path("Design/Aktuell.kvd")), c.survives);
    EXPECT_EQ(QFile::exists(path("Data/Design/Aktuell/back.png")), c.survives);
    EXPECT_TRUE(QFileInfo::exists(path("Data/Design/Aktuell/Menu")));  // folders are left alone
  }
}

// Puts the exceptions of reading into one file: missing keys, picture paths, the log path and a
// number with a decimal comma.
TEST_F(DesignFilesTest, ValuesAreReadByTheirRules) {
  SettingsArrays& settings = window().values().settings;
  settings.EinstWerte[1][14] = "135";
  settings.EinstWerte[1][37] = "dial.png";
  settings.EinstWerte[1][45] = "/home/me/track.nmea";
  write(path("Design/Rules.kvd"), "[Programm]\nVersion=2.97\n[Werte]\n35=..\\x.jpg\n36=/etc/x.png\n45=/tmp/evil\n"
                                  "[Kilometer]\nFontSize=12,75\n");
  design().files().DesignLaden(path("Design/Rules.kvd"));
  EXPECT_EQ(settings.EinstWerte[1][14], "135");  // no key 14: VAnf stays
  EXPECT_EQ(settings.EinstWerte[1][37], "");     // no key 37: no speedometer picture
  // Picture values lose their folders, with backslashes as well as slashes, so a design can only
  // name files in its own picture folder.
  EXPECT_EQ(settings.EinstWerte[1][35], "x.jpg");
  EXPECT_EQ(settings.EinstWerte[1][36], "x.png");
  // The file does contain a key 45; it is ignored, and the user's path stays.
  EXPECT_EQ(settings.EinstWerte[1][45], "/home/me/track.nmea");
  // Val stops at the comma, so 12,75 is read as 12.
  EXPECT_EQ(control("Kilometer").FontSize(), 12);
}

// Pictures have to be copied as files, not decoded and encoded again, which could change their
// bytes.
TEST_F(DesignFilesTest, SavingLeavesEveryPictureByteIdentical) {
  SettingsArrays& settings = window().values().settings;
  const QString kept = path("Data/Design/Aktuell/back.png");
  picture(kept, Qt::green);
  picture(path("pictures/dial.png"), Qt::blue);
  const QByteArray keptBytes = bytesOf(kept);
  settings.EinstWerte[1][35] = kept;
  settings.EinstWerte[1][37] = path("pictures/dial.png");
  // The picture already lies in the folder this design saves to, so source and target are the same
  // file and it must come through intact.
  design().files().DesignSpeichern(path("Design/Aktuell.kvd"), false);
  design().files().DesignSpeichern(path("Design/Twice.kvd"), false);
  // The second save meets the copies of the first one and has to leave the same bytes.
  design().files().DesignSpeichern(path("Design/Twice.kvd"), false);
  EXPECT_EQ(bytesOf(kept), keptBytes);
  EXPECT_EQ(bytesOf(path("Data/Design/Twice/back.png")), keptBytes);
  EXPECT_EQ(bytesOf(path("Data/Design/Twice/dial.png")), bytesOf(path("pictures/dial.png")));
}

// Provokes two failures: a folder that does not exist, and an existing design in a folder without
// write permission.
TEST_F(DesignFilesTest, AFailedWriteKeepsTheOldDesignAndSaysWhy) {
  design().files().DesignSpeichern(path("missing/folder/x.kvd"), false);
  ASSERT_EQ(prompts_.boxes.size(), 1);
  EXPECT_TRUE(prompts_.boxes[0].startsWith("critical|Design|The design cannot be saved:"));
  EXPECT_TRUE(prompts_.boxes[0].contains("No such file or directory"));

  // A design folder the user may not write into; root writes anywhere, so this runs without
  // root's rights.
  prompts_.boxes.clear();
  write(path("Design/Old.kvd"), "[Programm]\nVersion=2.90\n");
  // The check runs in a forked child, which has none of Qt's threads: a preview this small is
  // converted without its thread pool.
  resizeClient(window(), 3000, 2250);
  // Changes to prompts_ made in the child do not reach this process, so the child returns its
  // finding as text; an empty text means success.
  const std::string ergebnis = testing::withoutRootRights(
      {program_.path(), path("Design"), path("Design/Old.kvd"), path("Data"), path("Data/Design")}, [&]() -> std::string {
        if (!QFile::setPermissions(path("Design"), QFile::ReadOwner | QFile::ExeOwner)) return "cannot make it read-only";
        design().files().DesignSpeichern(path("Design/Old.kvd"), false);
        const QString boxes = prompts_.boxes.join(u'|');
        if (prompts_.boxes.size() != 1 || !boxes.contains("Old.kvd") || !boxes.contains("Permission denied")) {
          return "the user was told: " + boxes.toStdString();
        }
        return {};
      });
  // Write permission is given back so that files in the folder can be created and removed again.
  QFile::setPermissions(path("Design"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(ergebnis, "");
  // Read in the parent from the disk, so it shows what the failed save really left behind.
  EXPECT_EQ(bytesOf(path("Design/Old.kvd")), "[Programm]\nVersion=2.90\n");
}

// The recorded box holds the proposed name, the filter, the suffix and the start folder. Without a
// prepared answer the dialog counts as cancelled; with fileAnswer set, the same call writes that
// file.
TEST_F(DesignFilesTest, TheSaveDialogProposesANameAndACancelWritesNothing) {
  window().values().settings.EinstCheck[201] = false;
  design().files().DesignSpeichern({}, true);
  ASSERT_EQ(prompts_.boxes.size(), 1);
  EXPECT_EQ(prompts_.boxes[0], "save|Design.kvd|Design (*.KVD)|*.kvd|" + path("Design"));
  EXPECT_TRUE(QDir(path("Design")).entryList(QDir::Files).isEmpty());
  prompts_.fileAnswer = path("Design/Chosen.kvd");
  design().files().DesignSpeichern({}, true);
  EXPECT_TRUE(QFile::exists(path("Design/Chosen.kvd")));
}

}  // namespace
}  // namespace korvian

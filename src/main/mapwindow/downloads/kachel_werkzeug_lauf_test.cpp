/*
 * Runs the tile-tool code against shell scripts in place of the tools and a scripted user at the
 * notice form. The fixture gives each test its own temporary folders for the program, the tool,
 * the registry store and the prefix. A run test lays out the tool's files, sets the user's answer
 * and then compares the returned caption with the window calls, the map list or the files left
 * behind. The last test covers how tool paths are found and remembered.
 */
#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/downloads/kachel_werkzeug_lauf.h"
#include "main/mapwindow/testing/mobac_attrappe.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_prefix.h"
#include "main/mapwindow/testing/sicht_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace korvian {
namespace {

// The user at the notice form: waits until the tool left `fertig`, then answers `weiter`.
class Benutzer final : public KachelWerkzeugFenster {
 public:
  bool hinweis(const QString& titel, const QString& text) override {
    aufrufe.append(QStringLiteral("hinweis:") + titel + QLatin1Char('|') + text);
    // The tool runs beside the test: without this wait the import could look for a picture that is
    // not written yet. With an empty name there is no wait.
    if (!fertig.isEmpty()) testing::waitUntil([this] { return QFile::exists(fertig); });
    return weiter;
  }
  void meldung(const QString& text) override { aufrufe.append(QStringLiteral("meldung:") + text); }
  QString mapDateiWaehlen(const QString& vorschlag) override {
    // The empty answer stands for a cancelled dialog.
    aufrufe.append(QStringLiteral("wahl:") + vorschlag);
    return {};
  }
  void zwischenablage(const QString& text) override { aufrufe.append(QStringLiteral("ablage:") + text); }
  void zuGross() override { aufrufe.append(QStringLiteral("zu gross")); }
  void bildFreigeben(const QString& name) override { aufrufe.append(QStringLiteral("frei:") + name); }

  QString fertig;
  bool weiter = true;
  // The calls in their order, each with a word for its kind. Tests compare the whole list, so a
  // call too many fails as well as a missing one.
  QStringList aufrufe;
};

using testing::box;

// Returns void because ASSERT_TRUE leaves the function with a plain return. A script needs
// `ausfuehrbar`, as starte runs it directly.
void schreibe(const QString& pfad, const QByteArray& inhalt, bool ausfuehrbar = false) {
  QDir().mkpath(QFileInfo(pfad).path());
  QFile f(pfad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(inhalt);
  f.close();
  if (ausfuehrbar) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

class KachelWerkzeugLaufTest : public testing::WidgetApplicationFirst, public ::testing::Test {
 protected:
  // mapCalibrator makes the Maps folder itself, mobileAtlas does not, so it is made here for both.
  void SetUp() override { QDir(programm_.path()).mkpath(QStringLiteral("Maps")); }
  QString werkzeug(const QString& name) const { return QDir(werkzeug_.path()).filePath(name); }
  QString maps(const QString& name) const { return QDir(programm_.path()).filePath(QStringLiteral("Maps/") + name); }

  // The order of the members counts: the folders come first because the store, the prefix and the
  // importer take their paths from them, and lauf_ follows the objects it refers to. Destruction
  // runs the other way round, so the folders go after their users.
  QTemporaryDir programm_, werkzeug_, store_, ohnePrefix_;
  Registry::ScopedStoreFolder speicher_{store_.path()};
  wine::WinePrefix prefix_{ohnePrefix_.path()};
  KartenImport import_{QDir(programm_.path()).filePath(QStringLiteral("Maps")),
                       [](double, double, int) { return OrteTabelle{}; }};
  Benutzer benutzer_;
  KachelWerkzeugLauf lauf_{programm_.path(), benutzer_, import_, prefix_};
  KartenRecordListe karten_;
};

TEST_F(KachelWerkzeugLaufTest, MobileAtlasMapsAreImportedAndItsFilesCleanedUp) {
  schreibe(werkzeug(QStringLiteral("mobac.sh")), testing::kMobacAttrappe, true);
  // The map source in here becomes part of the element folder's name, in which the maps are looked
  // for. The same bytes must be back in settings.xml at the end.
  schreibe(werkzeug(QStringLiteral("settings.xml")), "<settings><mapviewMapSource>OSM</mapviewMapSource></settings>");
  QImage kachel(20, 20, QImage::Format_RGB32);
  kachel.fill(Qt::blue);
  ASSERT_TRUE(kachel.save(werkzeug(QStringLiteral("kachel.png"))));
  benutzer_.fertig = werkzeug(QStringLiteral("fertig"));
  const QString titel = lauf_.mobileAtlas(werkzeug(QStringLiteral("mobac.sh")), box(9.5, 47.2, 0.05, 0.04),
                                          QSize(1280, 1024), QDateTime(QDate(2026, 12, 13), QTime(9, 41, 7)),
                                          QStringLiteral("Karteµladen"), karten_);
  EXPECT_EQ(titel, QStringLiteral("Map import from MobileAtlas - OK"));
  // One call and no "wahl:" entry: the atlas was found by its name, so no file dialog opened.
  EXPECT_EQ(benutzer_.aufrufe, QStringList{QStringLiteral("hinweis:Download OpenStreetMaps|Karte\nladen")});
  // The count is 1 without an import, as the cancelled run below shows, so 2 means one map was
  // added.
  EXPECT_EQ(karten_.anzahl(), 2);
  EXPECT_TRUE(QFile::exists(maps(QStringLiteral("kachel.png"))));
  // The atlas is gone and the user's settings are back.
  EXPECT_TRUE(QDir(werkzeug(QStringLiteral("atlases"))).isEmpty());
  // A settings.org left behind would be taken for the user's file by the next run.
  EXPECT_FALSE(QFile::exists(werkzeug(QStringLiteral("settings.org"))));
  QFile settings(werkzeug(QStringLiteral("settings.xml")));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_EQ(settings.readAll(), QByteArray("<settings><mapviewMapSource>OSM</mapviewMapSource></settings>"));
}

TEST_F(KachelWerkzeugLaufTest, MobileAtlasCancelledImportsNothing) {
  // The script does nothing and `fertig` stays empty, so the notice is answered at once.
  schreibe(werkzeug(QStringLiteral("mobac.sh")), "#!/bin/sh\n", true);
  benutzer_.weiter = false;
  EXPECT_EQ(lauf_.mobileAtlas(werkzeug(QStringLiteral("mobac.sh")), box(9.5, 47.2, 0.05, 0.04), QSize(1280, 1024),
                              QDateTime::currentDateTime(), QString(), karten_),
            QStringLiteral("Map import - Cancel"));
  // The same count as before any import.
  EXPECT_EQ(karten_.anzahl(), 1);
}

// A stand-in for MapCalibrator: it writes its picture to the path of line 44 of its configuration.
constexpr char kMapCalibrator[] =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "ziel=$(sed -n 44p \"$d\"/[Cc]onfig.ini | tr -d '\\r')\n"
    "cp \"$d/karte.jpg\" \"$ziel\"\n"
    "touch \"$d/fertig\"\n";

TEST_F(KachelWerkzeugLaufTest, MapCalibratorGetsItsCalibrationAndLine44AndItsPictureIsImported) {
  schreibe(werkzeug(QStringLiteral("MapCalibrator.sh")), kMapCalibrator, true);
  QByteArray config;
  for (int i = 1; i <= 50; ++i) config += "zeile\r\n";
  schreibe(werkzeug(QStringLiteral("Config.ini")), config);
  // At 40 x 40 pixels the tool's picture can be told from the placeholder of 2000 x 2000.
  QImage karte(40, 40, QImage::Format_RGB32);
  karte.fill(Qt::green);
  ASSERT_TRUE(karte.save(werkzeug(QStringLiteral("karte.jpg"))));
  benutzer_.fertig = werkzeug(QStringLiteral("fertig"));
  const QString titel = lauf_.mapCalibrator(werkzeug(QStringLiteral("MapCalibrator.sh")), box(9.47, 47.28, 0.17, 0.24),
                                            14.8, QStringLiteral("Karte #1µwird geladen..."),
                                            QStringLiteral("MC9470047280_14"), karten_);
  EXPECT_EQ(titel, QStringLiteral("Map import from MapCalibrator - OK"));
  // The picture is released first, because the name of the map shown now equals the new base name;
  // the clipboard is filled before the notice appears.
  EXPECT_EQ(benutzer_.aufrufe, (QStringList{QStringLiteral("frei:MC9470047280_14"),
                                            QStringLiteral("ablage:MC9470047280_14.jpg"),
                                            QStringLiteral("hinweis:Download/Import|Karte MC9470047280_14\nwird geladen...")}));
  QFile konfiguration(werkzeug(QStringLiteral("Config.ini")));
  ASSERT_TRUE(konfiguration.open(QIODevice::ReadOnly));
  // Index 43 is the 44th line. The split takes the line feed away and leaves the CR, which shows
  // that the file's line ends were kept.
  EXPECT_EQ(konfiguration.readAll().split('\n').value(43), maps(QStringLiteral("MC9470047280_14.jpg")).toUtf8() + "\r");
  ASSERT_EQ(karten_.anzahl(), 2);
  // The new map stands at index 2, after the one entry counted before the import.
  EXPECT_EQ(karten_[2].Name, QStringLiteral("MC9470047280_14"));
  // The left edge 9.47 plus the width 0.17.
  EXPECT_FLOAT_EQ(karten_[2].RightTopLon, 9.64f);
  EXPECT_EQ(QImage(maps(QStringLiteral("MC9470047280_14.jpg"))).size(), QSize(40, 40));
}

TEST_F(KachelWerkzeugLaufTest, MapCalibratorCancelledDeletesTheBaseFiles) {
  schreibe(werkzeug(QStringLiteral("MapCalibrator.sh")), "#!/bin/sh\n", true);
  schreibe(werkzeug(QStringLiteral("config.ini")), "a\n");
  benutzer_.weiter = false;
  EXPECT_EQ(lauf_.mapCalibrator(werkzeug(QStringLiteral("MapCalibrator.sh")), box(9.47, 47.28, 0.17, 0.24), 14,
                                QStringLiteral("#1"), QString(), karten_),
            QStringLiteral("Map import - Cancel"));
  // The calibration and the placeholder were written before the notice, so an empty folder proves
  // that the cancel removed both.
  EXPECT_EQ(QDir(QDir(programm_.path()).filePath(QStringLiteral("Maps"))).entryList(QDir::Files), QStringList());
}

TEST_F(KachelWerkzeugLaufTest, MapCalibratorNeedsItsConfigurationAndAViewBelowFiveDegrees) {
  schreibe(werkzeug(QStringLiteral("MapCalibrator.sh")), "#!/bin/sh\n", true);
  // One degree is narrow enough, so it is the missing config.ini that ends this run.
  EXPECT_EQ(lauf_.mapCalibrator(werkzeug(QStringLiteral("MapCalibrator.sh")), box(9, 47, 1, 1), 1, QString(),
                                QString(), karten_),
            QString());
  schreibe(werkzeug(QStringLiteral("config.ini")), "a\n");
  // Now the configuration is there, and a width of exactly five degrees is no longer below the
  // limit.
  EXPECT_EQ(lauf_.mapCalibrator(werkzeug(QStringLiteral("MapCalibrator.sh")), box(9, 47, 5, 1), 1, QString(),
                                QString(), karten_),
            QString());
  // One entry from each run and no "hinweis:", so neither got as far as starting the tool.
  EXPECT_EQ(benutzer_.aufrufe, (QStringList{QStringLiteral("meldung:Please start MapCalibrator the first time and try again."),
                                            QStringLiteral("zu gross")}));
}

TEST_F(KachelWerkzeugLaufTest, ToolPathsAreFoundWhereTheToolsInstallAndRemembered) {
  EXPECT_EQ(lauf_.werkzeugPfad(KachelWerkzeug::MobileAtlas), QString());
  const QString exe = QDir(programm_.path()).filePath(QStringLiteral("MobileAtlas/MobileAtlas.exe"));
  // Any content will do: the lookup checks that the file exists and does not open it.
  schreibe(exe, "x");
  EXPECT_EQ(lauf_.werkzeugPfad(KachelWerkzeug::MobileAtlas), exe);
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Programm"),
                                  KachelWerkzeugLauf::kWertMobileAtlas),
            exe);
  // The path is stored before its file exists; storing checks nothing, reading it back does.
  KachelWerkzeugLauf::werkzeugMerken(KachelWerkzeug::MapCalibrator, werkzeug(QStringLiteral("MapCalibrator.sh")));
  schreibe(werkzeug(QStringLiteral("MapCalibrator.sh")), "#!/bin/sh\n", true);
  EXPECT_EQ(lauf_.werkzeugPfad(KachelWerkzeug::MapCalibrator), werkzeug(QStringLiteral("MapCalibrator.sh")));
}

}  // namespace
}  // namespace korvian

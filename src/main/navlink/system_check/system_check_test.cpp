/*
 * Runs the SystemCheck dialog against recorded or faked surroundings and compares its report file,
 * labels, pictures, stored program values and message boxes. The fixture's temporary folder is the
 * program folder and also the place given to the registry store. A test fills werte_, texte_ and
 * the files it needs, builds the dialog and then calls one of its methods. The dialog gets the
 * values through a callback that returns a copy of werte_ as it stands at that moment. The
 * recorders and the fake mixer belong to the fixture, so they can be read after the call and have
 * to outlive the dialog.
 */
#include "main/navlink/system_check/system_check.h"

#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/unprivileged.h"
#include "common/testing/widget_application.h"
#include "main/navlink/system_check/menu_restore.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/start_end/syscheck_header.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_mixer.h"
#include "platform/wineprefix/testing/test_prefix.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

namespace korvian {
namespace {

using wine::testing::dateiLesen;
using wine::testing::dateiSchreiben;

// Records the writers in their order and whether the pair was up when the first one ran.
class RecordingPaar : public PortpaarAufbau {
 public:
  // The assignment's value is returned, so bringing the pair up succeeds in these tests and
  // fehler() has nothing to report.
  bool hochfahren() override { return oben = true; }
  void herunterfahren() override { oben = false; }
  QString fehler() const override { return {}; }
  bool oben = false;
};

// Configures nothing: it logs each writer's name and lets a test hook into the run through aktion.
// The pair is held by reference and has to outlive this object.
class RecordingSchreiber : public NaviSchreiber {
 public:
  explicit RecordingSchreiber(const RecordingPaar& paar) : paar_(paar) {}
  void ausfuehren(const QString& name, SystemCheck& dialog) override {
    namen.append(name);
    // value_or keeps the first sample: the empty optional takes the pair's state on the first
    // call, and later calls write the kept value back. A pair that is up for the first writer and
    // down for the second still leaves true.
    paarObenBeimErsten = paarObenBeimErsten.value_or(paar_.oben);
    // Calling an empty std::function throws, so a test without an action is skipped here.
    if (aktion) aktion(dialog);
  }
  QStringList namen;
  std::optional<bool> paarObenBeimErsten;
  std::function<void(SystemCheck&)> aktion;

 private:
  const RecordingPaar& paar_;
};

// Pins time, version and machine values so that the report can be compared byte for byte with the
// golden file. The Program Files folder alone is passed in by the caller. A change to one of these
// values can need a matching change in syscheck_golden.txt.
QStringList festerKopf(const QString& programFiles) {
  SyscheckKopfDaten d;
  d.programmName = QStringLiteral("Korvian");
  d.version = {2, 9, 7};
  d.zeit = QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6));
  d.programmOrdner = QStringLiteral("/home/fahrer/.local/share/Korvian");
  d.programFiles = programFiles;
  d.windowsVersion = QStringLiteral("Debian GNU/Linux 13 (trixie) 64bit (6.12) ");
  d.cpu = QStringLiteral("Test CPU");
  d.anzahlCpu = QStringLiteral("4");
  d.mhz = QStringLiteral("2400");
  d.hersteller = QStringLiteral("NoName");
  return syscheckKopf(d);
}

class SystemCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is made, so this runs ahead of any
    // dialog().
    testing::widgetApplication();
    QDir().mkpath(ordner_.path() + QStringLiteral("/Data/Menu"));
  }

  // Without an argument the dialog has no Wine prefix. The callback captures the fixture, so the
  // returned dialog must not outlive the test.
  std::unique_ptr<SystemCheck> dialog(std::optional<wine::WinePrefix> prefix = std::nullopt) {
    return std::make_unique<SystemCheck>(SystemCheckTeile{texte_, prompts_, ordner_.path(), [this] { return werte_; },
                                                          paar_, schreiber_, mixer_, std::move(prefix), festerKopf, vorlagen_});
  }
  QString pfad(const QString& relativ) const { return ordner_.path() + u'/' + relativ; }

  // Declared before store_, whose initialiser reads the path. Destruction runs the other way
  // round, so the folder is still there when the store ends. For the same reason paar_ stands
  // above schreiber_, which refers to it.
  QTemporaryDir ordner_;
  Registry::ScopedStoreFolder store_{ordner_.path()};
  LanguageTexts texte_;
  testing::RecordingPrompts prompts_;
  testing::FesteVorlagen vorlagen_;
  SystemCheckWerte werte_;
  RecordingPaar paar_;
  RecordingSchreiber schreiber_{paar_};
  testing::FakeMixer mixer_;
};

TEST_F(SystemCheckTest, ReportWithoutProgramsAndWithoutPrefix) {
  werte_.GPSPortNr = 3;
  // The 4800 in front of the first comma is what lauf().gpsBaud has to hold after the check.
  werte_.gpsEinstellung = QStringLiteral("4800,n,8,1");
  werte_.TMCAktiv = true;
  werte_.tmcEinstellung217 = true;
  auto d = dialog();
  EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("WineLabel"))->text(), QStringLiteral("Wine: –"));
  d->Pruefen();
  // MapFactor, AutoMapa, Navigon with its warnings, Garmin, RC-Win with its warnings, the fleet
  // navigator with its warnings.
  const QStringList reihenfolge = {"P_Mapfactor", "P_AutoMapa",  "P_Navigon",        "P_WarnNavigon", "P_Garmin",
                                   "P_RCWin",     "P_WarnRCWin", "P_fleetNavigator", "P_Warnfleet"};
  EXPECT_EQ(schreiber_.namen, reihenfolge);
  EXPECT_EQ(schreiber_.paarObenBeimErsten, true) << "the writers see the stored pair";
  EXPECT_EQ(d->lauf().gpsBaud, QStringLiteral("4800"));
  EXPECT_TRUE(d->lauf().gpsPortNutzbar);
  const QByteArray bericht = dateiLesen(pfad(QStringLiteral("Syscheck.txt")));
  // Counting the line ends apart from the byte comparison tells a missing or extra line from a
  // line with the wrong text.
  EXPECT_EQ(bericht.count("\r\n"), 24);
  EXPECT_EQ(bericht, dateiLesen(QStringLiteral(KORVIAN_SOURCE_DIR "/testdata/syscheck_golden.txt")));
}

// The receiver's port held by another process of this test: the row shows the error picture and
// one message names the process; once it ends, the port is free.
TEST_F(SystemCheckTest, APortHeldByAnotherProcessIsReportedWithItsRemedy) {
  loadLanguageTexts(QStringLiteral(KORVIAN_DATA_DIR "/Data/Language/english.lng"), texte_);
  // Assigned after the load, so that the templates get the English texts that the full sentences
  // below are compared with.
  vorlagen_.texte = texte_;
  QString fehler;
  const auto pty = PtyEndpunkt::anlegen(pfad(QStringLiteral("COM4")), &fehler);
  ASSERT_TRUE(pty) << fehler.toStdString();
  werte_.GPSPortNr = 4;
  // Built by hand instead of through dialog(), because portGeraet has to be set before the parts
  // are moved into the dialog.
  SystemCheckTeile teile{texte_, prompts_, ordner_.path(), [this] { return werte_; }, paar_, schreiber_, mixer_,
                         std::nullopt, festerKopf, vorlagen_};
  // Port 4 leads to the pseudo terminal's link and other ports to an empty name. The lambda holds
  // pty by reference, so pty is declared before the dialog and goes after it.
  teile.portGeraet = [&](int portNr) { return portNr == 4 ? pty->link() : QString(); };
  SystemCheck d(std::move(teile));
  // Read before the first Pruefen(): construction alone already fills this row.
  EXPECT_EQ(d.label(QStringLiteral("PortLabel"))->text(), QStringLiteral("GPS port free and accessible"));

  QProcess halter;
  // sleep reads nothing; having the terminal as its standard input is enough to keep the port open
  // for as long as it runs.
  halter.setStandardInputFile(pty->slave());
  halter.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(halter.waitForStarted(testing::eventWaitMs()));
  // Built after the start has been confirmed, since the process number is part of the expected
  // text.
  const QString erwartet = QStringLiteral("info|Configuration|sleep (process %1) holds COM4 (%2), so the GPS "
                                          "receiver cannot be read. End sleep and connect again.")
                               .arg(halter.processId())
                               .arg(pty->link());
  // The child may not have opened its input yet.
  EXPECT_TRUE(testing::waitUntil([&] {
    // Each round starts with an empty list, so the comparison demands exactly one box from the
    // latest check and not leftovers of earlier rounds.
    prompts_.boxes.clear();
    d.Pruefen();
    return prompts_.boxes == QStringList{erwartet};
  })) << prompts_.boxes.join(u'\n').toStdString();
  EXPECT_FALSE(d.bild(QStringLiteral("PortImage"))->property("ok").toBool());
  EXPECT_TRUE(d.label(QStringLiteral("PortLabel"))->toolTip().contains(QStringLiteral("sleep (process")));
  testing::saveScreenshot(d.grab(), QStringLiteral("system_check_port_held"));

  halter.kill();
  // kill() merely sends the signal. The terminal is released when the process has ended, so
  // checking again without this wait could still find the port held.
  ASSERT_TRUE(halter.waitForFinished(testing::eventWaitMs()));
  prompts_.boxes.clear();
  d.Pruefen();
  EXPECT_TRUE(prompts_.boxes.isEmpty()) << prompts_.boxes.join(u'\n').toStdString();
  EXPECT_TRUE(d.bild(QStringLiteral("PortImage"))->property("ok").toBool());
}

TEST_F(SystemCheckTest, SplitterFlagForThePairsNavigationSide) {
  werte_.PortTabelle[9] = 12;
  werte_.PortTabelle[1] = 21;
  auto d = dialog();
  // One dialog takes all four ports in turn, so 13 also shows that a call clears the flag which 21
  // has just set.
  for (const auto& [port, flag] : {std::pair{12, true}, {21, true}, {13, false}, {0, false}}) {
    d->SplitterPortCheck(port);
    EXPECT_EQ(d->lauf().splitterFlag, flag) << port;  // 0 matches no unused slot
  }
}

TEST_F(SystemCheckTest, UndoOfTheIntegrationRestoresTheStandardMenu) {
  dateiSchreiben(pfad(QStringLiteral("Data/Menu/menu_standard.ini")), "[Menu]\nstandard\n");
  dateiSchreiben(pfad(QStringLiteral("Data/Menu/menu.ini")), "[Menu]\nintegrated navi\n");
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QStringLiteral("NavigationEXE"),
                            QStringLiteral("C:\\Navi\\navi.exe"));
  // No language file is loaded here, so the text the label must show after the undo is put into
  // row 75 by hand before the dialog is built.
  texte_.SprachTexte[75][kMessageColumn] = QStringLiteral("Integrated");
  auto d = dialog();
  // An unset property also reads as false. Starting from true makes the false at the end proof
  // that the undo changed the picture.
  d->bildSetzen(d->bild(QStringLiteral("IntImage")), true);
  d->IntegrationZuruecknehmen();
  EXPECT_EQ(dateiLesen(pfad(QStringLiteral("Data/Menu/menu.ini"))), "[Menu]\nstandard\n");
  // The fallback "x" would come back for a missing value, so the empty result means that the entry
  // is present but blank.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QStringLiteral("NavigationEXE"),
                                  QStringLiteral("x")),
            QString());
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QStringLiteral("NavigationID")),
            QStringLiteral("0"));
  EXPECT_EQ(d->label(QStringLiteral("StartMenuLabel"))->text(), QStringLiteral("Integrated"));
  EXPECT_FALSE(d->bild(QStringLiteral("IntImage"))->property("ok").toBool());
  EXPECT_TRUE(prompts_.boxes.isEmpty());

  // Without a standard menu nothing changes, and the user is told.
  QFile::remove(pfad(QStringLiteral("Data/Menu/menu_standard.ini")));
  dateiSchreiben(pfad(QStringLiteral("Data/Menu/menu.ini")), "[Menu]\nmine\n");
  d->IntegrationZuruecknehmen();
  EXPECT_EQ(dateiLesen(pfad(QStringLiteral("Data/Menu/menu.ini"))), "[Menu]\nmine\n");
  // Stops the test here if there is no box, because first() must not be called on an empty list.
  ASSERT_EQ(prompts_.boxes.size(), 1);
  EXPECT_TRUE(prompts_.boxes.first().contains(QStringLiteral("menu_standard.ini")));
}

TEST_F(SystemCheckTest, AReadOnlyMenuFolderKeepsTheMenu) {
  dateiSchreiben(pfad(QStringLiteral("Data/Menu/menu_standard.ini")), "standard\n");
  dateiSchreiben(pfad(QStringLiteral("Data/Menu/menu.ini")), "mine\n");
  const QString menue = pfad(QStringLiteral("Data/Menu"));
  // Root may write in spite of permission bits, so the attempt runs without those rights. The
  // lambda returns its outcome as text: empty for the expected refusal, otherwise the step that
  // went wrong.
  const std::string ergebnis = testing::withoutRootRights(
      {ordner_.path(), pfad(QStringLiteral("Data")), menue, menue + QStringLiteral("/menu.ini"),
       menue + QStringLiteral("/menu_standard.ini")},
      [&]() -> std::string {
        // Read and execute without write: the folder can be listed and entered, but no entry can
        // be created, removed or renamed in it. The bits of menu.ini itself are left alone.
        if (!QFile::setPermissions(menue, QFile::ReadOwner | QFile::ExeOwner)) return "cannot make it read-only";
        QString fehler;
        if (standardMenueWiederherstellen(ordner_.path(), &fehler)) return "the copy succeeded";
        if (!fehler.contains(QStringLiteral("menu.ini"))) return "the reason names no file: " + fehler.toStdString();
        return {};
      });
  EXPECT_EQ(ergebnis, "");
  EXPECT_EQ(dateiLesen(menue + QStringLiteral("/menu.ini")), "mine\n");
}

TEST_F(SystemCheckTest, ProgramRowsAndChosenPathsInThePrefix) {
  const wine::testing::TestPrefix tp;
  // The file has to exist before the dialog is built, because the path is looked up without a
  // Pruefen(). Its content is just the two-byte mark of a Windows executable.
  const QString exe = tp.pfad(QStringLiteral("drive_c/Program Files (x86)/NAVIGON/NavigatoR 2.0/NavigatoR.exe"));
  dateiSchreiben(exe, "MZ");
  auto d = dialog(wine::WinePrefix(tp.ordner()));
  // The default installation found under the prefix's Program Files (x86).
  EXPECT_EQ(d->navigonPfad(), QStringLiteral("C:\\Program Files (x86)\\NAVIGON\\NavigatoR 2.0\\"));
  EXPECT_TRUE(d->label(QStringLiteral("NavLabel"))->isEnabled());
  EXPECT_FALSE(d->label(QStringLiteral("RCWinLabel"))->isEnabled());
  EXPECT_FALSE(d->label(QStringLiteral("LSsys"))->isEnabled());
  EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("WineLabel"))->text(), QStringLiteral("Wine: ") + tp.ordner());

  prompts_.fileAnswer = exe;
  d->NavPfadClick();
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QStringLiteral("NavigonPfad")),
            QStringLiteral("C:\\Program Files (x86)\\NAVIGON\\NavigatoR 2.0\\NavigatoR.exe"));
  EXPECT_TRUE(prompts_.boxes.first().startsWith(QStringLiteral("open|Navigon (*.exe)|*.exe|")));

  // A file outside every drive of the prefix is refused.
  QFile::remove(tp.pfad(QStringLiteral("dosdevices/z:")));
  const QString aussen = ordner_.path() + QStringLiteral("/RC-Win.exe");
  dateiSchreiben(aussen, "MZ");
  prompts_.fileAnswer = aussen;
  d->RCPfadClick();
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QStringLiteral("RCWinPfad")),
            QStringLiteral("X"));
  EXPECT_FALSE(d->label(QStringLiteral("RCWinLabel"))->isEnabled());
  EXPECT_TRUE(prompts_.boxes.last().startsWith(QStringLiteral("critical|")));
  testing::saveScreenshot(d->grab(), QStringLiteral("system_check"));
}

TEST_F(SystemCheckTest, WithoutAPrefixEveryProgramRowIsGrey) {
  auto d = dialog();
  for (const char* name : {"MapDir7Label", "AutoMapaLabel", "NavLabel", "GarminLabel", "RCWinLabel", "TB5Label"}) {
    EXPECT_FALSE(d->label(QString::fromLatin1(name))->isEnabled()) << name;
  }
  EXPECT_TRUE(d->findChild<QCheckBox*>(QStringLiteral("MapOhneSplitter"))->isChecked()) << "no pair, no splitter";
}

// The driver version and the virus scanner's exclusion mean nothing here: a dash, not a failure,
// before and after a check.
TEST_F(SystemCheckTest, WindowsOnlyChecksAreNotApplicable) {
  auto d = dialog();
  // A QLabel drops its text when it gets a pixmap, so the dash together with the null pixmap shows
  // that no check has put a picture there. Called twice, it proves that Pruefen() leaves these
  // rows alone.
  const auto nichtAnwendbar = [&d] {
    for (const char* name : {"Image7", "Image1"}) {
      const QLabel* bild = d->bild(QString::fromLatin1(name));
      EXPECT_EQ(bild->text(), QStringLiteral("–")) << name;
      EXPECT_TRUE(bild->pixmap().isNull()) << name << " shows a picture";
    }
    EXPECT_FALSE(d->label(QStringLiteral("LSsys"))->isEnabled());
    EXPECT_FALSE(d->label(QStringLiteral("VirenLabel"))->isEnabled());
  };
  nichtAnwendbar();
  d->Pruefen();
  nichtAnwendbar();
}

// Value settings 5 and 6 give every control its font; the dialog stands over the main window's
// middle, and keeps its own place while that is minimised.
TEST_F(SystemCheckTest, FontOfTheSettingsAndCentredOverTheMainWindow) {
  // Declared before both dialogs, which are its children: they are destroyed first and leave their
  // parent, so it does not delete objects that the unique_ptrs own.
  QWidget haupt;
  haupt.setGeometry(150, 100, 1000, 760);
  haupt.show();
  const auto mitSchrift = [this](QWidget* eltern) {
    return std::make_unique<SystemCheck>(
        SystemCheckTeile{texte_, prompts_, ordner_.path(), [this] { return werte_; }, paar_, schreiber_, mixer_,
                         std::nullopt, festerKopf, vorlagen_, QStringLiteral("DejaVu Serif"), QStringLiteral("15")},
        eltern);
  };
  auto d = mitSchrift(&haupt);
  for (const char* name : {"LSsys", "StartMenuLabel", "WineLabel"}) {
    EXPECT_EQ(d->findChild<QLabel*>(QString::fromLatin1(name))->font().family(), u"DejaVu Serif") << name;
  }
  EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("Start"))->font().pointSizeF(), 15);
  d->show();
  // Centres are whole pixels, so one pixel of rounding is allowed in each direction. With the
  // geometry set above, the target is (649, 479): (150 + 1149) / 2 and (100 + 859) / 2, both
  // rounded down.
  EXPECT_LE((d->frameGeometry().center() - haupt.geometry().center()).manhattanLength(), 2);
  testing::saveScreenshot(d->grab(), QStringLiteral("system_check_font"));

  d->close();
  haupt.showMinimized();
  haupt.setWindowState(Qt::WindowMinimized);
  auto zweiter = mitSchrift(&haupt);
  zweiter->show();
  EXPECT_NE(zweiter->frameGeometry().center(), haupt.geometry().center());
}

TEST_F(SystemCheckTest, BalancePutsItsPictureOnTheWarningRow) {
  // The two levels differ, 50 against 40, so Balance() has something to even out and can report
  // Angeglichen.
  mixer_.devices = {{50, 40}};
  werte_.TagesKm = -999;
  auto d = dialog();
  EXPECT_EQ(d->Balance(0), BalanceErgebnis::Angeglichen);
  EXPECT_TRUE(prompts_.boxes.isEmpty()) << "/balance asks nothing";
  EXPECT_TRUE(d->bild(QStringLiteral("WarnImage"))->property("ok").toBool());
}

}  // namespace
}  // namespace korvian

/*
 * Tests the splitter set-up at three levels: the check of a port choice, the settings menu's item
 * from click to running splitter, and the dialog's own rules. The menu tests click the item with
 * the dialog's answer preset in `targets_.splitterChoice`, then look at the stored ports, the
 * recorded calls and the message boxes. Where a splitter should run, a sentence is written to the
 * input's link and read back at every output.
 */
#include "main/shell/menus/splitter_setup.h"

#include "common/testing/screenshot.h"
#include "common/testing/suite_time.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/virtual_ports.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/menus/main_window_menus.h"
#include "main/shell/menus/splitter_dialog.h"
#include "main/shell/testing/fake_menu_targets.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::FakeMenuTargets;

// The rows sit on the limits: eight outputs pass and nine fail, and input 16 and output 31 lie
// just outside the virtual ports 17 to 30. A verdict counts as valid when `pruefen` returns an
// empty reason.
TEST(SplitterEinrichtungTest, OnlyVirtualPortsEachOnceWithOneToEightOutputs) {
  const struct {
    SplitterWahl wahl;
    bool gueltig;
  } rows[] = {
      {{20, {21, 22}}, true},
      {{17, {18, 19, 20, 21, 22, 23, 24, 25}}, true},
      {{17, {18, 19, 20, 21, 22, 23, 24, 25, 26}}, false},
      {{20, {}}, false},
      {{0, {21}}, false},
      {{16, {21}}, false},
      {{20, {31}}, false},
      {{20, {5}}, false},
      {{20, {20}}, false},
      {{20, {21, 21}}, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SplitterEinrichtung::pruefen(row.wahl).isEmpty(), row.gueltig) << row.wahl.eingang;
  }
}

// Opens a PTY link as an outside program would.
class PortLink {
 public:
  // `O_NONBLOCK` makes a read without data return at once, which the polling loop in `read`
  // depends on. `O_NOCTTY` keeps the terminal from becoming the controlling one of the test
  // process.
  explicit PortLink(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~PortLink() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open() const { return fd_ >= 0; }
  void write(const QByteArray& bytes) const { ASSERT_EQ(::write(fd_, bytes.constData(), bytes.size()), bytes.size()); }
  // What arrives, events running, until `expected` bytes are there (or the ceiling passed).
  QByteArray read(qsizetype expected) const {
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    char block[256];
    // Ends on the byte count or on the time limit, so lost data shows up as a short result in the
    // comparison instead of a hanging test.
    while (bytes.size() < expected && timer.elapsed() < testing::eventWaitMs()) {
      QCoreApplication::processEvents();
      // Drains what is there in blocks of up to 256 bytes; a result of 0 or -1, the latter also
      // when nothing is waiting, goes back to the event loop.
      for (ssize_t n; (n = ::read(fd_, block, sizeof block)) > 0;) bytes.append(block, n);
    }
    return bytes;
  }

 private:
  int fd_;
};

class SplitterMenuTest : public ::testing::Test {
 protected:
  // Sets up just what the menu item reads: a program folder of its own, the texts its message box
  // is built from, and free ports 1, 3 and 7. Since 3 is also the GPS port, the box is expected to
  // list only 1 and 7.
  SplitterMenuTest() {
    ProgramValues& values = window_.values();
    values.setProgrammPfad(program_.path());
    takeDialogDefaults(values.settings);
    values.texts.SprachTexte[158][2] = "Splitter";
    values.texts.SprachTexte[159][2] = "Freie Ports: ";
    values.texts.SprachTexte[160][2] = "#P verteilt die Daten.";
    values.texts.SprachTexte[24][1] = "virtuell";
    values.GPSPortNr = 3;
    testing::recordLoopMenus(window_, targets_.calls);
    menus_.connect({});
    targets_.freePorts = {1, 3, 7};
  }

  QString link(int port) const { return tabelle_.virtuellerPortPfad(port); }

  // Bytes written to the input reach every output.
  void expectForwarding(int input, const QList<int>& outputs) {
    // The input and all outputs are opened before anything is written, so each receiver is in
    // place when the sentence is sent.
    PortLink in(link(input));
    ASSERT_TRUE(in.open());
    std::vector<std::unique_ptr<PortLink>> outs;
    for (const int port : outputs) {
      outs.push_back(std::make_unique<PortLink>(link(port)));
      ASSERT_TRUE(outs.back()->open()) << port;
    }
    const QByteArray sentence = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    in.write(sentence);
    for (const auto& out : outs) EXPECT_EQ(out->read(sentence.size()), sentence);
  }

  // Declaration order matters here, as members are built from top to bottom: the application comes
  // before the window, the temporary folder before the store and the port table inside it, and
  // `einrichtung_` before the menus that take it. Destruction runs the other way, so the folder
  // outlives its users.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir program_;
  Registry::ScopedStoreFolder storeFolder_{program_.path() + "/store"};
  ComPortTabelle tabelle_{program_.path() + "/Data/VirtualPort"};
  GespeicherterSplitter aufbau_{tabelle_};
  SplitterEinrichtung einrichtung_{aufbau_};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  FakeMenuTargets targets_{window_};
  testing::FesteVorlagen templates_;
  GpsFix fix_;
  MainWindowMenus menus_{window_, targets_, templates_, fix_, einrichtung_};
};

TEST_F(SplitterMenuTest, ChosenPortsBecomeTheSplitterTheLoopReads) {
  targets_.splitterChoice = SplitterWahl{20, {21, 22}};
  // Cleared first, so that finding it true afterwards proves that the click set it.
  window_.values().settings.EinstCheck[215] = false;
  window_.menus().click(MenuArray::MEinst, 5);

  EXPECT_EQ(SystemAPI::SplitterEingang(), 20);
  EXPECT_EQ(SystemAPI::SplitterAusgaenge(), (QList<quint8>{21, 22}));
  EXPECT_EQ(SplitterEinrichtung::gespeichert(), (SplitterWahl{20, {21, 22}}));
  expectForwarding(20, {21, 22});
  EXPECT_TRUE(window_.values().settings.EinstCheck[215]);
  EXPECT_EQ(targets_.xPortNr, 20);
  EXPECT_EQ(window_.values().ports.PortTabelle[1], 21);
  EXPECT_EQ(window_.values().ports.PortTabelle[2], 22);
  EXPECT_EQ(targets_.calls.count("SystemCheck"), 1);
  // The first five calls are compared in order: the splitter port is closed and the ports are
  // listed before the user is asked, and the x port is set only after the answer.
  EXPECT_EQ(targets_.calls.mid(0, 5), (QStringList{"closeSplitterPort", "VirtuellePorts", "ComPortAuto(aktiv=1,dialog=1)",
                                                  "askSplitterPorts(0)", "setXPortNr(20)"}));
  // The free receiver ports other than the GPS port, then the virtual ones.
  EXPECT_EQ(prompts_.boxes, QStringList{"info|Splitter|Freie Ports: 1,7, 17 + virtuell\nKorvian verteilt die Daten."});

  // The same input again: no system check.
  targets_.calls.clear();
  // The new list is shorter than the last one: entry 1 now has a port and entry 2 must go back to
  // 0 rather than keep 22.
  targets_.splitterChoice = SplitterWahl{20, {23}};
  window_.menus().click(MenuArray::MEinst, 5);
  EXPECT_EQ(targets_.calls.count("SystemCheck"), 0);
  EXPECT_EQ(SystemAPI::SplitterAusgaenge(), QList<quint8>{23});
  EXPECT_EQ(window_.values().ports.PortTabelle[2], 0);
}

TEST_F(SplitterMenuTest, RefusedSetUpShowsTheErrorAndKeepsThePreviousSplitter) {
  targets_.splitterChoice = SplitterWahl{20, {21, 22}};
  window_.menus().click(MenuArray::MEinst, 5);
  ASSERT_EQ(SystemAPI::SplitterEingang(), 20);
  // A folder where the link of COM23 should go: the port layer cannot make it.
  ASSERT_TRUE(QDir().mkpath(link(23) + "/blocked"));
  // Drops the box and the calls of the first, successful click, so that the checks below see only
  // the refused one.
  prompts_.boxes.clear();
  targets_.calls.clear();
  // 24 and 23 are both virtual ports and differ, so the choice passes `pruefen` and fails only in
  // the bring-up. That is the path on which the previous choice has to be restored.
  targets_.splitterChoice = SplitterWahl{24, {23}};
  window_.menus().click(MenuArray::MEinst, 5);

  EXPECT_EQ(prompts_.boxes, QStringList{"critical|" + MainWindowMenus::kSplitterFehlerTitel + "|" +
                                        MainWindowMenus::kSplitterFehlerText});
  EXPECT_FALSE(targets_.calls.contains("SystemCheck"));
  EXPECT_EQ(targets_.xPortNr, 20);
  EXPECT_EQ(SplitterEinrichtung::gespeichert(), (SplitterWahl{20, {21, 22}}));
  EXPECT_EQ(SystemAPI::SplitterEingang(), 20);
  EXPECT_EQ(SystemAPI::SplitterAusgaenge(), (QList<quint8>{21, 22}));
  // The stored numbers alone would not show that the old splitter was brought up again, so data is
  // sent through it.
  expectForwarding(20, {21, 22});
}

TEST_F(SplitterMenuTest, CancelledDialogChangesNothing) {
  // An empty optional stands for a cancelled dialog. Input and x port must then still read 99,
  // their value in this fixture before any choice is made.
  targets_.splitterChoice.reset();
  window_.menus().click(MenuArray::MEinst, 5);
  EXPECT_TRUE(prompts_.boxes.isEmpty());
  EXPECT_EQ(SystemAPI::SplitterEingang(), 99);
  EXPECT_EQ(targets_.xPortNr, 99);
}

TEST(SplitterDialogTest, OffersOnlyChoicesThatCanServe) {
  testing::widgetApplication();
  SplitterDialog dialog(SplitterWahl{20, {21, 22}}, true);
  dialog.show();
  EXPECT_EQ(dialog.eingang().currentText(), "COM20");
  EXPECT_FALSE(dialog.ausgang(20)->isEnabled());  // the input is no output
  EXPECT_TRUE(dialog.ok().isEnabled());
  EXPECT_EQ(dialog.wahl(), (SplitterWahl{20, {21, 22}}));
  testing::saveScreenshot(dialog.grab(), QStringLiteral("splitter_dialog"));

  // Choosing an output as input drops it from the outputs.
  dialog.eingang().setCurrentIndex(dialog.eingang().findText("COM21"));
  EXPECT_FALSE(dialog.ausgang(21)->isEnabled());
  EXPECT_TRUE(dialog.ausgang(20)->isEnabled());
  EXPECT_EQ(dialog.wahl(), (SplitterWahl{21, {22}}));

  // At most eight outputs.
  for (int port = 23; port <= 30; ++port) dialog.ausgang(port)->click();
  EXPECT_EQ(dialog.wahl().ausgaenge.size(), 8);
  EXPECT_FALSE(dialog.ausgang(30)->isChecked());
  EXPECT_FALSE(dialog.ausgang(20)->isEnabled());
  EXPECT_TRUE(dialog.ok().isEnabled());

  for (int port = 22; port <= 30; ++port) {
    // A click toggles, so only ticked boxes are clicked; clicking the others would tick them.
    if (dialog.ausgang(port)->isChecked()) dialog.ausgang(port)->click();
  }
  EXPECT_FALSE(dialog.ok().isEnabled());  // no output
}

}  // namespace
}  // namespace korvian

/*
 * Runs the virtual port pair, the splitter and a single endpoint against real pseudo-terminals,
 * with the driver values and the link folder kept in a temporary directory. Bytes go in through
 * ComSchreiben on one slave, are copied by the notifiers of PtyWeiche, and come out through
 * ComLesen on another slave. That copying happens in the event loop of the same thread, so a test
 * has to keep the loop running while it waits. Besides the bytes, the tests check what creation
 * publishes and that destruction takes it back.
 */
#include "platform/serial/pty_port.h"

#include "common/testing/core_application.h"
#include "common/testing/suite_time.h"
#include "platform/serial/serial_port.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korvian {
namespace {

class PtyPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(ordner.isValid());
  }

  // Reads from the port while the event loop passes the bytes on, until the bytes expected came
  // or timeoutMs has passed.
  QByteArray empfangen(ComPortRec& port, qsizetype erwartet, int timeoutMs = testing::eventWaitMs()) {
    // ComLesen waits up to 5 ms by itself, so the loop alternates between copying and reading
    // without a sleep. A read alone would get nothing, because the notifiers fire in
    // processEvents. The result can be longer than `erwartet`, so surplus bytes in the last block
    // also fail a comparison.
    QByteArray daten;
    QElapsedTimer timer;
    timer.start();
    while (daten.size() < erwartet && timer.elapsed() < timeoutMs) {
      QCoreApplication::processEvents();
      daten += comms.ComLesen(port);
    }
    return daten;
  }

  ComPortRec oeffnen(int portNr) {
    ComPortRec port;
    port.PortNr = static_cast<qint16>(portNr);
    comms.ComOeffnen(port);
    EXPECT_TRUE(port.Offen) << portNr;
    return port;
  }

  // The order matters: the store and the table take their paths from `ordner`, and `comms` keeps a
  // reference to `tabelle`. Destruction runs backwards, so the folder goes last.
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  ComPortTabelle tabelle{ordner.path() + QStringLiteral("/Data/VirtualPort")};
  W32Comms comms{tabelle};
};

TEST_F(PtyPortTest, VirtualPairPassesBytesBothWays) {
  QString fehler;
  auto paar = VirtuellesPortpaar::anlegen(tabelle, 20, 21, &fehler);
  ASSERT_TRUE(paar) << fehler.toStdString();
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_LOCAL_MACHINE,
                                  VirtuellesPortpaar::kInstanzKey + "\\Control", "ActiveService"),
            "vCOM");
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_LOCAL_MACHINE,
                                  VirtuellesPortpaar::kInstanzKey + "\\Device Parameters", "PortNumber2"),
            "COM21");

  // Both sides are open before the first write, because ComOeffnen flushes waiting input and would
  // discard bytes already delivered.
  ComPortRec eigener = oeffnen(20);
  ComPortRec navi = oeffnen(21);
  // The last three bytes need an explicit length, as a NUL would end the literal. Together with CR
  // LF they would show a line that is not raw.
  const QByteArray nmea = "$GPGGA,1*00\r\n" + QByteArray("\x00\xA0\xFF", 3);
  comms.ComSchreiben(eigener, nmea);
  EXPECT_EQ(empfangen(navi, nmea.size()), nmea);
  const QByteArray tmc("\xFF\x56\x78\x78\x56", 5);
  comms.ComSchreiben(navi, tmc);
  EXPECT_EQ(empfangen(eigener, tmc.size()), tmc);

  // A second program cannot take this program's side.
  ComPortRec zweiter;
  zweiter.PortNr = 20;
  comms.ComOeffnen(zweiter);
  EXPECT_EQ(zweiter.Fehler, W32Comms::kNichtGeoeffnet);

  comms.ComSchliessen(eigener);
  comms.ComSchliessen(navi);
  // Closing lifts the exclusive mode, so the port can be opened again by anyone.
  const int fd = ::open(QFile::encodeName(tabelle.virtuellerPortPfad(20)).constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  // Starts at -1, so the 0 expected below must come from the ioctl.
  int exklusiv = -1;
  EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exklusiv), 0);
  EXPECT_EQ(exklusiv, 0);
  ::close(fd);
  paar.reset();
  EXPECT_FALSE(QFileInfo::exists(tabelle.virtuellerPortPfad(20)));
  // The default "X" comes back when the value is gone; a value left behind empty would differ.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_LOCAL_MACHINE,
                                  VirtuellesPortpaar::kInstanzKey + "\\Control", "ActiveService", "X"),
            "X");
}

TEST_F(PtyPortTest, SplitterCopiesTheInputToEveryOutput) {
  QString fehler;
  auto splitter = PtySplitter::anlegen(tabelle, 22, {23, 24}, &fehler);
  ASSERT_TRUE(splitter) << fehler.toStdString();
  EXPECT_EQ(Registry::DWordLesen(Registry::HKEY_LOCAL_MACHINE, PtySplitter::kParameterKey, "Port0", 99), 22);
  EXPECT_EQ(Registry::DWordLesen(Registry::HKEY_LOCAL_MACHINE, PtySplitter::kParameterKey, "Port2"), 24);
  // With two outputs, Port3 is still written as 0. Were it missing, the default 7 would come back.
  EXPECT_EQ(Registry::DWordLesen(Registry::HKEY_LOCAL_MACHINE, PtySplitter::kParameterKey, "Port3", 7), 0);

  ComPortRec eingang = oeffnen(22);
  ComPortRec erster = oeffnen(23);
  ComPortRec zweiter = oeffnen(24);
  const QByteArray satz = "$GPVTG,0,T,,M,0,N,0,K*4E\r\n\n";
  comms.ComSchreiben(eingang, satz);
  EXPECT_EQ(empfangen(erster, satz.size()), satz);
  EXPECT_EQ(empfangen(zweiter, satz.size()), satz);
  // Answers on an output are dropped, not passed to the input or the other outputs: nothing
  // comes within a while.
  comms.ComSchreiben(erster, "answer");
  // Each of the two checks below waits the full time when it succeeds, so they take about 4
  // seconds together.
  constexpr int kNothingMs = 2000;
  EXPECT_TRUE(empfangen(eingang, 1, kNothingMs).isEmpty());
  EXPECT_TRUE(empfangen(zweiter, 1, kNothingMs).isEmpty());
  comms.ComSchliessen(eingang);
  comms.ComSchliessen(erster);
  comms.ComSchliessen(zweiter);
  splitter.reset();
  EXPECT_EQ(Registry::DWordLesen(Registry::HKEY_LOCAL_MACHINE, PtySplitter::kParameterKey, "Port0", 99), 99);
}

TEST_F(PtyPortTest, LinksAndPortNumbers) {
  QString fehler;
  // COM5 is by default a USB device and no link in the virtual folder, so no pair can be made of
  // it. The splitter below gets nine outputs, one more than kMaxAusgaenge.
  EXPECT_FALSE(VirtuellesPortpaar::anlegen(tabelle, 5, 21, &fehler));
  EXPECT_FALSE(fehler.isEmpty());
  EXPECT_FALSE(PtySplitter::anlegen(tabelle, 22, {23, 24, 25, 26, 27, 28, 29, 30, 17}, &fehler));

  // A stale link from an earlier run is replaced; a plain file is left alone.
  QDir().mkpath(tabelle.virtualPortFolder());
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/pts/999999"), tabelle.virtuellerPortPfad(25)));
  auto endpunkt = PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(25), &fehler);
  ASSERT_TRUE(endpunkt) << fehler.toStdString();
  EXPECT_EQ(QFileInfo(endpunkt->link()).symLinkTarget(), endpunkt->slave());

  QFile datei(tabelle.virtuellerPortPfad(26));
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  datei.close();
  EXPECT_FALSE(PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(26), &fehler));
  EXPECT_TRUE(QFileInfo(tabelle.virtuellerPortPfad(26)).isFile());
}

}  // namespace
}  // namespace korvian

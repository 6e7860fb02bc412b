/*
 * Tests opening, reading, writing and closing through W32Comms on a pseudo-terminal, and the table
 * that turns port numbers into device paths. The fixture holds the master and acts as the device,
 * while the code under test reaches the slave through a link for port 17. Bytes written to the
 * master turn up in ComLesen, and those from ComSchreiben are collected from the master. Line
 * settings are read back through the port's own descriptor, so a port must be open for that.
 */
#include "platform/serial/serial_port.h"

#include "platform/serial/serial_baud.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace korvian {
namespace {

constexpr int kPort = 17;  // a virtual port: a link in the virtual port folder

// A PTY whose slave is linked as COM17 of the virtual port folder; the test plays the device
// on the master side.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ordner.isValid());
    // The slave descriptor is needed just to create the terminal and learn its name. It is closed
    // at once, and ComOeffnen later opens the slave anew through the link.
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(name), tabelle.virtuellerPortPfad(kPort)));
    port.PortNr = kPort;
  }
  // Closing is harmless for a record that was never opened or is already closed, so the tests need
  // not leave the port in a certain state.
  void TearDown() override { comms.ComSchliessen(port); ::close(master); }

  // Call it after ComOeffnen: opening flushes waiting input, and before that the slave is not yet
  // raw.
  void geraetSendet(const QByteArray& daten) {
    ASSERT_EQ(::write(master, daten.constData(), static_cast<size_t>(daten.size())), daten.size());
  }
  QByteArray geraetEmpfaengt() {
    QByteArray daten;
    char puffer[1024];
    pollfd eintrag{master, POLLIN, 0};
    // Collects until nothing has come for 100 ms, so a test sees the whole amount sent. If the
    // slave is closed, poll reports the hang-up at once and the failing read ends the loop.
    while (::poll(&eintrag, 1, 100) > 0) {
      const ssize_t n = ::read(master, puffer, sizeof puffer);
      if (n <= 0) break;
      daten.append(puffer, n);
    }
    return daten;
  }
  int baudrate() const { return leseBaudrate(port.Handle); }
  tcflag_t steuerung() const {
    termios t{};
    ::tcgetattr(port.Handle, &t);
    return t.c_cflag;
  }

  // `ordner` comes first because the store and the table use its path; `comms` refers to `tabelle`
  // and has to follow it.
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  ComPortTabelle tabelle{ordner.path()};
  W32Comms comms{tabelle};
  ComPortRec port;
  int master = -1;
};

TEST_F(SerialPortTest, OpensWithTheBaudRateOfTheSettingText) {
  comms.ComOeffnen(port);
  EXPECT_TRUE(port.Offen);
  EXPECT_EQ(port.Fehler, 0);
  EXPECT_GT(port.Handle, 2);
  // The empty setting was replaced by the default text in the record itself.
  EXPECT_EQ(port.Einstellung, "4800,n,8,1");
  EXPECT_EQ(baudrate(), 4800);
  EXPECT_EQ(steuerung() & CSIZE, static_cast<tcflag_t>(CS8));

  // 14400 has no termios constant and so needs the termios2 way. "9600,e,7,2" asks for even
  // parity, 7 data bits and 2 stop bits, but just the rate is used and the line stays at 8 data
  // bits, no parity, one stop bit.
  for (const auto& [text, baud] : {std::pair{"38400,n,8,1", 38400}, std::pair{"14400,n,8,1", 14400},
                                   std::pair{"9600,e,7,2", 9600}}) {
    port.Einstellung = QString::fromLatin1(text);
    comms.ComOeffnen(port);  // reopens the open record
    EXPECT_TRUE(port.Offen) << text;
    EXPECT_EQ(baudrate(), baud) << text;
    EXPECT_EQ(steuerung() & (PARENB | CSTOPB), 0u) << text;
    EXPECT_EQ(steuerung() & CSIZE, static_cast<tcflag_t>(CS8)) << text;
  }
}

TEST_F(SerialPortTest, OpenFailures) {
  // The device itself opens, but "schnell" is no number. The descriptor is closed again, and the
  // record ends with Handle -1.
  port.Einstellung = QStringLiteral("schnell,n,8,1");
  comms.ComOeffnen(port);
  EXPECT_EQ(port.Fehler, W32Comms::kEinstellungSchreiben);
  EXPECT_FALSE(port.Offen);
  EXPECT_EQ(port.Handle, -1);

  ComPortRec fehlt;
  fehlt.PortNr = 18;
  comms.ComOeffnen(fehlt);
  EXPECT_EQ(fehlt.Fehler, W32Comms::kNichtGeoeffnet);
  EXPECT_EQ(fehlt.Handle, -1);

  // An ordinary file can be opened and locked, but is no terminal. Reading the settings fails
  // first, then writing them fails too, and the later result is the one reported.
  QFile datei(tabelle.virtuellerPortPfad(19));
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  ComPortRec keinTerminal;
  keinTerminal.PortNr = 19;
  comms.ComOeffnen(keinTerminal);
  EXPECT_EQ(keinTerminal.Fehler, W32Comms::kEinstellungSchreiben);
  EXPECT_FALSE(keinTerminal.Offen);
}

TEST_F(SerialPortTest, SecondOpenOfAHeldPortIsRefused) {
  comms.ComOeffnen(port);
  ASSERT_TRUE(port.Offen);
  ComPortRec zweiter;
  zweiter.PortNr = kPort;
  // The refusal also works within one process, since a flock belongs to the open file and not to
  // the process.
  comms.ComOeffnen(zweiter);
  EXPECT_EQ(zweiter.Fehler, W32Comms::kNichtGeoeffnet);
  EXPECT_FALSE(zweiter.Offen);
  comms.ComSchliessen(port);
  comms.ComOeffnen(zweiter);
  EXPECT_TRUE(zweiter.Offen);
  comms.ComSchliessen(zweiter);
}

TEST_F(SerialPortTest, ReadsInBlocksOf512) {
  comms.ComOeffnen(port);
  EXPECT_TRUE(comms.ComLesen(port).isEmpty());
  // 600 bytes make one full block of 512 and a rest of 88. The marks at index 0 and 512 show that
  // the second read goes on exactly where the first stopped.
  QByteArray daten(600, 'x');
  daten[0] = 'a';
  daten[512] = 'b';
  geraetSendet(daten);
  const QByteArray erster = comms.ComLesen(port);
  ASSERT_EQ(erster.size(), 512);
  EXPECT_EQ(erster[0], 'a');
  const QByteArray zweiter = comms.ComLesen(port);
  ASSERT_EQ(zweiter.size(), 88);
  EXPECT_EQ(zweiter[0], 'b');
}

TEST_F(SerialPortTest, BinaryBytesRoundTrip) {
  comms.ComOeffnen(port);
  // The explicit length 12 keeps the zero bytes. CR, LF and zero would be altered or swallowed by
  // a terminal that is not raw.
  const QByteArray binaer("\xA0\xA2\x00\x02\x84\x00\x00\x84\xB0\xB3\r\n", 12);
  geraetSendet(binaer);
  EXPECT_EQ(comms.ComLesen(port), binaer);
  comms.ComSchreiben(port, binaer);
  EXPECT_EQ(port.Fehler, 0);
  EXPECT_EQ(geraetEmpfaengt(), binaer);
}

TEST_F(SerialPortTest, WritesAtMost512Bytes) {
  comms.ComOeffnen(port);
  // The remaining 88 bytes are not sent and not kept; a caller with more data has to split it.
  comms.ComSchreiben(port, QByteArray(600, 'y'));
  EXPECT_EQ(geraetEmpfaengt().size(), 512);
  // An empty write has nothing left to send, so it counts as complete and clears the old error.
  port.Fehler = 7;
  comms.ComSchreiben(port, "");
  EXPECT_EQ(port.Fehler, 0);
}

TEST_F(SerialPortTest, BusyOrClosedRecordsAreLeftAlone) {
  comms.ComOeffnen(port);
  geraetSendet("$GP");
  port.Belegt = true;
  EXPECT_TRUE(comms.ComLesen(port).isEmpty());
  // The value 5 must survive: a write on a busy record returns before it touches `Fehler`.
  // Likewise the refused read leaves "$GP" queued for the read further down.
  port.Fehler = 5;
  comms.ComSchreiben(port, "abc");
  EXPECT_EQ(port.Fehler, 5);
  EXPECT_TRUE(geraetEmpfaengt().isEmpty());
  port.Belegt = false;
  EXPECT_EQ(comms.ComLesen(port), "$GP");

  comms.ComSchliessen(port);
  EXPECT_EQ(port.Handle, -1);
  EXPECT_FALSE(port.Offen);
  // Handle is now -1, not 0, so the second close runs through but finds no descriptor to close.
  comms.ComSchliessen(port);
  EXPECT_EQ(port.Handle, -1);
  EXPECT_TRUE(comms.ComLesen(port).isEmpty());
}

TEST_F(SerialPortTest, ClosingANeverOpenedRecordDoesNothing) {
  ComPortRec nie;
  comms.ComSchliessen(nie);
  EXPECT_EQ(nie.Handle, 0);
  // Handle 0 in a fresh record is also the number of standard input, so closing such a record must
  // not reach that descriptor. F_GETFD would give -1 if it had been closed.
  EXPECT_NE(::fcntl(0, F_GETFD), -1);  // standard input still open
}

TEST(ComPortTabelle, DefaultDevicesAndOverrides) {
  QTemporaryDir ordner;
  const Registry::ScopedStoreFolder store(ordner.path());
  const ComPortTabelle tabelle(QStringLiteral("/p/Data/VirtualPort"));
  // The cases take the edges of the ranges: COM5 is ttyUSB0 and COM8 is ttyUSB3, the number less
  // 5. COM17 and COM30 are links in the virtual folder, while 0 and 31 have no device and give an
  // empty path.
  const std::pair<int, const char*> faelle[] = {
      {1, "/dev/ttyS0"},   {4, "/dev/ttyS3"},   {5, "/dev/ttyUSB0"}, {8, "/dev/ttyUSB3"},
      {9, "/dev/ttyACM0"}, {13, "/dev/rfcomm0"}, {16, "/dev/rfcomm3"},
      {17, "/p/Data/VirtualPort/COM17"},        {30, "/p/Data/VirtualPort/COM30"},
      {31, ""},            {0, ""}};
  for (const auto& [nummer, geraet] : faelle) {
    EXPECT_EQ(tabelle.geraet(nummer), QString::fromLatin1(geraet)) << nummer;
  }
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey,
                            QStringLiteral("COM5"), QStringLiteral("/dev/serial/by-id/gps"));
  // The table was built before the value was written, so `geraet` looks the override up when
  // called. `standardGeraet` ignores it.
  EXPECT_EQ(tabelle.geraet(5), "/dev/serial/by-id/gps");
  EXPECT_EQ(tabelle.standardGeraet(5), "/dev/ttyUSB0");

  // A path given in the settings is stored the same way; the default device or an empty path
  // drops the override, and a virtual port keeps its link.
  tabelle.geraetSetzen(6, QStringLiteral(" /tmp/gps "));
  EXPECT_EQ(tabelle.geraet(6), "/tmp/gps");
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, QStringLiteral("COM6")),
            "/tmp/gps");
  for (const QString& zurueck : {QStringLiteral("/dev/ttyUSB0"), QString()}) {
    tabelle.geraetSetzen(5, zurueck);
    EXPECT_EQ(tabelle.geraet(5), "/dev/ttyUSB0") << zurueck.toStdString();
    // The store is checked as well, because an override equal to the default would give the same
    // path from `geraet`.
    EXPECT_FALSE(Registry::WerteAuflisten(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey)
                     .contains(Registry::ValueInfo{QStringLiteral("COM5"), Registry::REG_SZ}))
        << zurueck.toStdString();
  }
  tabelle.geraetSetzen(18, QStringLiteral("/p/Data/VirtualPort/COM18"));
  EXPECT_EQ(tabelle.geraet(18), "/p/Data/VirtualPort/COM18");
  EXPECT_EQ(tabelle.geraet(6), "/tmp/gps");
}

}  // namespace
}  // namespace korvian

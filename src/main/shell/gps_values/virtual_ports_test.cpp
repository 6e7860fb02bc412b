/*
 * Runs the pair and the splitter against a registry store in a temporary folder. The set-up is
 * written to the store, brought up, and then read back through the functions the program uses, so
 * both sides have to agree on keys and value names. Further cases cover an empty store, a foreign
 * driver's instance and stored numbers that are out of range.
 */
#include "main/shell/gps_values/virtual_ports.h"

#include "common/testing/core_application.h"
#include "platform/serial/forwarding_setup.h"
#include "platform/settings/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The pair and the splitter brought up from their stored set-up, read back through their
// driver values.
class ForwardingSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    // A fatal failure here keeps the test body from running without a folder.
    ASSERT_TRUE(ordner.isValid());
  }
  int paarLesen() { return SystemAPI::VirtuellePorts(ports, virtPortNr, virtGpsNr); }

  // Has to stay ahead of the store and the table, whose initialisers use its path. Members are
  // destroyed in reverse order, so the folder is removed last.
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  ComPortTabelle tabelle{ordner.path() + QStringLiteral("/Data/VirtualPort")};
  GpsPorts ports;
  // Starts at 0, so that a 99 in the tests must come from the call.
  quint8 virtPortNr = 0;
  quint8 virtGpsNr = 0;
};

TEST_F(ForwardingSetupTest, NothingUpReadsAs99) {
  EXPECT_EQ(paarLesen(), 99);
  EXPECT_EQ(virtPortNr, 99);
  EXPECT_EQ(virtGpsNr, 99);
  EXPECT_EQ(SystemAPI::SplitterEingang(), 99);
  EXPECT_TRUE(SystemAPI::SplitterAusgaenge().isEmpty());

  // Nothing stored: nothing comes up.
  GespeichertesPortpaar paar(tabelle);
  GespeicherterSplitter splitter(tabelle);
  EXPECT_FALSE(paar.hochfahren());
  EXPECT_FALSE(splitter.hochfahren());
  EXPECT_EQ(paarLesen(), 99);
}

TEST_F(ForwardingSetupTest, BroughtUpFromTheStoreAndTakenDown) {
  // Splitter input 23 with outputs 24 and 26, then the pair: 20 for this program, 21 for the
  // navigation program.
  WeiterleitungsEinrichtung{23, {24, 26}, 20, 21}.schreiben();
  GespeichertesPortpaar paar(tabelle);
  GespeicherterSplitter splitter(tabelle);
  ASSERT_TRUE(paar.hochfahren()) << paar.fehler().toStdString();
  ASSERT_TRUE(splitter.hochfahren()) << splitter.fehler().toStdString();

  // The pair appears as instance 0, the first one searched.
  EXPECT_EQ(paarLesen(), 0);
  EXPECT_EQ(virtPortNr, 20);
  EXPECT_EQ(virtGpsNr, 21);
  EXPECT_EQ(ports.PortTabelle[9], 21);
  EXPECT_EQ(ports.PortTabelle[10], 20);
  EXPECT_EQ(SystemAPI::SplitterEingang(), 23);
  EXPECT_EQ(SystemAPI::SplitterAusgaenge(), (QList<quint8>{24, 26}));

  // A changed set-up is taken at the next bring-up.
  WeiterleitungsEinrichtung{23, {25}, 27, 28}.schreiben();
  // Brought up again without being taken down first; the new ports must replace the old ones.
  ASSERT_TRUE(paar.hochfahren());
  ASSERT_TRUE(splitter.hochfahren());
  EXPECT_EQ(paarLesen(), 0);
  EXPECT_EQ(virtPortNr, 27);
  // One output instead of two: the former second one must not linger.
  EXPECT_EQ(SystemAPI::SplitterAusgaenge(), (QList<quint8>{25}));

  paar.herunterfahren();
  splitter.herunterfahren();
  EXPECT_EQ(paarLesen(), 99);
  EXPECT_EQ(SystemAPI::SplitterEingang(), 99);
}

// Another driver's instance never lends its ports to the pair.
TEST_F(ForwardingSetupTest, AnotherDriversInstanceIsNotThePair) {
  // Instance 9 is the last one the search looks at, so this also runs the loop to its end.
  const QString instanz = QStringLiteral("System\\CurrentControlSet\\Enum\\Root\\MULTIPORTSERIAL\\0009");
  Registry::StringSchreiben(Registry::HKEY_LOCAL_MACHINE, instanz + QStringLiteral("\\Control"),
                            QStringLiteral("ActiveService"), QStringLiteral("other"));
  Registry::StringSchreiben(Registry::HKEY_LOCAL_MACHINE, instanz + QStringLiteral("\\Device Parameters"),
                            QStringLiteral("PortNumber1"), QStringLiteral("COM5"));
  EXPECT_EQ(paarLesen(), 99);
  EXPECT_EQ(virtPortNr, 99);
  // Without a match the table is not written, so the slot keeps its initial 0.
  EXPECT_EQ(ports.PortTabelle[10], 0);
}

// Does not use the fixture, so it sets up a folder and store of its own.
TEST(WeiterleitungsEinrichtungTest, StoredValuesOutsideThePortRangeAreIgnored) {
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  const QString& key = ComPortTabelle::kPortTableKey;
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, WeiterleitungsEinrichtung::kSplitterEingang,
                            QStringLiteral("31"));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, WeiterleitungsEinrichtung::kSplitterAusgaenge,
                            QStringLiteral("24, x,0,25"));
  const WeiterleitungsEinrichtung e = WeiterleitungsEinrichtung::lesen();
  // 31 is outside the accepted range and reads back as 0. From the list, "x" and 0 are dropped
  // while 24 and 25 keep their order.
  EXPECT_EQ(e.splitterEingang, 0);
  EXPECT_EQ(e.splitterAusgaenge, (QList<int>{24, 25}));
  // Valid outputs alone do not make a stored splitter; the input is missing.
  EXPECT_FALSE(e.splitterGespeichert());
  EXPECT_FALSE(e.paarGespeichert());
}

}  // namespace
}  // namespace korvian

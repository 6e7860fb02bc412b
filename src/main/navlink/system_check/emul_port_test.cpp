/*
 * Runs the port pair dialog against a temporary settings store, a temporary port folder and a test
 * Wine prefix, with recorded message boxes. Some tests look only at the widgets: the ports
 * offered, the colours, the font and the position. The others apply, move, re-create and remove a
 * pair, and check each stage by the stored numbers and by sending bytes from one port to the
 * other. The fixture's `gpsPort_` and the stored splitter set-up must be set before dialog() is
 * called, because the lists are filled in the constructor.
 */
#include "main/navlink/system_check/emul_port.h"

#include "common/testing/screenshot.h"
#include "common/testing/suite_time.h"
#include "common/testing/widget_application.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/serial/serial_port.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/testing/test_prefix.h"
#include "platform/wineprefix/wine_registry.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace korvian {
namespace {

using enum Registry::RootKey;

QStringList eintraege(const QComboBox* box) {
  QStringList liste;
  for (int i = 0; i < box->count(); ++i) liste.append(box->itemText(i));
  return liste;
}

class EmulPortTest : public ::testing::Test {
 protected:
  // The application object must exist before a widget is made. Only the two texts of the "no free
  // port" message are set, so the rest of the dialog shows its built-in wording.
  void SetUp() override {
    testing::widgetApplication();
    texte_.SprachTexte[2][kTextColumn] = QStringLiteral("Error");
    texte_.SprachTexte[53][kMessageColumn] = QStringLiteral("No free port was found.");
  }

  // Without a prefix the dialog publishes nothing, which suits the tests that look only at the
  // lists or the pair. The GPS port is read through the lambda, so a test can change `gpsPort_`
  // beforehand.
  std::unique_ptr<EmulPort> dialog(std::optional<wine::WinePrefix> prefix = std::nullopt) {
    return std::make_unique<EmulPort>(EmulPortTeile{texte_, prompts_, QStringLiteral("Korvian"), tabelle_, paar_,
                                                    std::move(prefix), [this] { return gpsPort_; }});
  }
  // The pair's published driver value of the navigation side.
  static QString treiberwert() {
    // "-" stands for a missing value here and in gespeichert(), so a removed entry can be told
    // from an empty one.
    return Registry::StringLesen(HKEY_LOCAL_MACHINE, VirtuellesPortpaar::kInstanzKey + QStringLiteral("\\Device Parameters"),
                                 QStringLiteral("PortNumber2"), QStringLiteral("-"));
  }
  QString gespeichert(const QString& name) const {
    return Registry::StringLesen(HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, name, QStringLiteral("-"));
  }
  // Opens the prefix anew for each query, apart from the registry object the dialog uses. A port
  // that is not published gives an empty string.
  QString veroeffentlicht(int port) const {
    return wine::WineRegistry(wine::WinePrefix(wine_.ordner()))
        .wert(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Wine\\Ports"), QStringLiteral("COM%1").arg(port),
              wine::Ansicht::Nativ)
        .value_or(wine::RegWert{})
        .alsText()
        .value_or(QString());
  }
  // Bytes written to one port arrive on the other while the event loop runs.
  bool kreuzen(int von, int nach) {
    W32Comms comms(tabelle_);
    ComPortRec a;
    a.PortNr = static_cast<qint16>(von);
    ComPortRec b;
    b.PortNr = static_cast<qint16>(nach);
    comms.ComOeffnen(a);
    comms.ComOeffnen(b);
    // A port that cannot be opened counts as not connected, so a missing pair gives false at once
    // instead of waiting for the timeout.
    if (!a.Offen || !b.Offen) return false;
    comms.ComSchreiben(a, QByteArrayLiteral("$GPGGA,1\r\n"));
    QByteArray empfangen;
    QElapsedTimer uhr;
    uhr.start();
    // The bytes may come in several pieces, so they are collected until the whole sentence start
    // is there or the time is up.
    while (!empfangen.contains("$GPGGA,1") && uhr.elapsed() < testing::eventWaitMs()) {
      QCoreApplication::processEvents();
      empfangen += comms.ComLesen(b);
    }
    comms.ComSchliessen(a);
    comms.ComSchliessen(b);
    return empfangen.contains("$GPGGA,1");
  }

  // The order of these members matters: the store and the port table take their paths from the
  // folder, and the pair takes the table. Destruction runs the other way round, so the folder is
  // deleted after the objects that use it.
  QTemporaryDir ordner_;
  Registry::ScopedStoreFolder store_{ordner_.path()};
  ComPortTabelle tabelle_{ordner_.path() + QStringLiteral("/Data/VirtualPort")};
  GespeichertesPortpaar paar_{tabelle_};
  LanguageTexts texte_;
  testing::RecordingPrompts prompts_;
  int gpsPort_ = 3;
  wine::testing::TestPrefix wine_;
};

TEST_F(EmulPortTest, OffersTheFreeVirtualPorts) {
  // The splitter takes 17 as its input and 18 and 19 as outputs; the two zeros mean that no pair
  // is stored. With the GPS on 30, ten ports are left.
  WeiterleitungsEinrichtung{17, {18, 19}, 0, 0}.schreiben();
  gpsPort_ = 30;
  auto d = dialog();
  const QStringList frei = {"20", "21", "22", "23", "24", "25", "26", "27", "28", "29"};
  EXPECT_EQ(eintraege(d->combo1()), frei);
  EXPECT_EQ(eintraege(d->combo2()), frei);
  EXPECT_EQ(d->combo1()->currentText(), QStringLiteral("29"));  // the last
  // Of the ten entries the second list takes index (10 - 1) / 2 = 4, counted from 20.
  EXPECT_EQ(d->combo2()->currentText(), QStringLiteral("24"));  // the middle one
  EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("EinstOK"))->isEnabled());
  EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("PortDeinst"))->isEnabled());
  EXPECT_TRUE(prompts_.boxes.isEmpty());
}

// The program's picture and the pair's shipped one, the font of the settings, centred over the
// main window.
TEST_F(EmulPortTest, PicturesFontAndPlace) {
  QWidget haupt;
  haupt.setGeometry(100, 80, 900, 700);
  haupt.show();
  // Built directly, since dialog() passes neither a parent window nor the program folder and font
  // settings.
  EmulPort d(EmulPortTeile{texte_, prompts_, QStringLiteral("Korvian"), tabelle_, paar_, std::nullopt,
                           [this] { return gpsPort_; }, QStringLiteral(KORVIAN_DATA_DIR), QStringLiteral("DejaVu Serif"),
                           QStringLiteral("14")},
             &haupt);
  for (const char* name : {"Image1", "Image2"}) {
    const QLabel* bild = d.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(bild, nullptr) << name;
    EXPECT_FALSE(bild->pixmap().isNull()) << name;
  }
  EXPECT_FALSE(d.windowIcon().isNull());
  // Label2 is given no font of its own, so this shows that the dialog's font reaches its children.
  EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Label2"))->font().family(), u"DejaVu Serif");
  EXPECT_EQ(d.combo1()->font().pointSizeF(), 14);
  d.show();
  // Centres are whole pixels, so halving odd sizes may shift them slightly; up to two pixels in
  // total are accepted.
  EXPECT_LE((d.frameGeometry().center() - haupt.geometry().center()).manhattanLength(), 2);
  testing::saveScreenshot(d.grab(), QStringLiteral("emul_port"));
  d.close();
}

TEST_F(EmulPortTest, SamePortTurnsTheLabelsRedAndApplyOff) {
  auto d = dialog();
  // Gives both lists the same port. Setting the index in code does not count as a user's choice,
  // so the check is called by hand.
  d->combo2()->setCurrentIndex(d->combo2()->findText(d->combo1()->currentText()));
  d->TestPort();
  EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("EinstOK"))->isEnabled());
  for (const char* name : {"Label1", "Label2"}) {
    EXPECT_TRUE(d->findChild<QLabel*>(QString::fromLatin1(name))->styleSheet().contains(QStringLiteral("red"))) << name;
  }
  // The first list still stands on its last entry, so the first entry here is a different port and
  // the warning has to go away.
  d->combo2()->setCurrentIndex(0);
  d->TestPort();
  EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("EinstOK"))->isEnabled());
  EXPECT_TRUE(d->findChild<QLabel*>(QStringLiteral("Label1"))->styleSheet().isEmpty());
}

TEST_F(EmulPortTest, NoFreePortsShowTheMessage) {
  WeiterleitungsEinrichtung{17, {18, 19, 20, 21, 22, 23, 24, 25}, 0, 0}.schreiben();
  // Overwrites the list of outputs just stored, so it has to come after schreiben(). Outputs 18 to
  // 29, the input 17 and the GPS port 30 together leave no port free.
  Registry::StringSchreiben(HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, WeiterleitungsEinrichtung::kSplitterAusgaenge,
                            QStringLiteral("18,19,20,21,22,23,24,25,26,27,28,29"));
  gpsPort_ = 30;
  auto d = dialog();
  // Comparing the whole list also shows that the message appears exactly once.
  EXPECT_EQ(prompts_.boxes, QStringList{QStringLiteral("critical|Error|No free port was found.")});
  EXPECT_EQ(d->combo1()->count(), 0);
  EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("EinstOK"))->isEnabled());
}

TEST_F(EmulPortTest, ApplyRenumberRemoveAndRestartOfThePair) {
  const wine::WinePrefix prefix(wine_.ordner());
  auto d = dialog(prefix);
  d->combo1()->setCurrentIndex(d->combo1()->findText(QStringLiteral("20")));
  d->combo2()->setCurrentIndex(d->combo2()->findText(QStringLiteral("21")));
  d->TestPort();
  QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("EinstOK")), Qt::LeftButton);
  // Stops here if the pair could not be set up, since the later stages all build on it, and prints
  // the boxes as the reason.
  ASSERT_TRUE(prompts_.boxes.isEmpty()) << prompts_.boxes.join(u'\n').toStdString();
  EXPECT_EQ(gespeichert(QStringLiteral("PairPort1")), QStringLiteral("20"));
  EXPECT_EQ(gespeichert(QStringLiteral("PairPort2")), QStringLiteral("21"));
  EXPECT_EQ(treiberwert(), QStringLiteral("COM21"));
  // The prefix must name the same device that the port table gives for COM21.
  EXPECT_EQ(veroeffentlicht(21), tabelle_.geraet(21));
  EXPECT_TRUE(kreuzen(20, 21));
  EXPECT_TRUE(kreuzen(21, 20));
  EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("PortDeinst"))->isEnabled());

  // A restart: a second holder from the stored set-up makes the same pair.
  paar_.herunterfahren();
  // The fixture's pair is down by now, so the bytes below can only pass through the new holder. It
  // is given just the port table; the numbers 20 and 21 come from the stored set-up.
  GespeichertesPortpaar neu(tabelle_);
  ASSERT_TRUE(neu.hochfahren()) << neu.fehler().toStdString();
  EXPECT_TRUE(kreuzen(21, 20));
  // Taken down before the dialog works with `paar_` again, so that two holders do not serve the
  // same ports.
  neu.herunterfahren();

  // COM22 for the navigation program: the link and the publication move.
  d->combo2()->setCurrentIndex(d->combo2()->findText(QStringLiteral("22")));
  // The stored pair is 20 and 21 and the choice is now 20 and 22, so this does not end as an
  // unchanged pair but runs through storing, starting and publishing.
  d->EinstOKClick();
  EXPECT_EQ(veroeffentlicht(22), tabelle_.geraet(22));
  EXPECT_TRUE(veroeffentlicht(21).isEmpty());
  // The old link must be gone as well, or COM21 would still look like a port of the pair.
  EXPECT_FALSE(QFileInfo(tabelle_.virtuellerPortPfad(21)).isSymLink());
  EXPECT_TRUE(kreuzen(20, 22));

  // Shift re-creates the pair.
  QTest::keyClick(d->findChild<QPushButton*>(QStringLiteral("PortDeinst")), Qt::Key_Space, Qt::ShiftModifier);
  // The number is still stored, which tells re-creating apart from removing; the bytes then show
  // that the pair runs again.
  EXPECT_EQ(gespeichert(QStringLiteral("PairPort2")), QStringLiteral("22"));
  EXPECT_TRUE(kreuzen(22, 20));

  // Remove: pair, set-up, driver values and publication go.
  QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("PortDeinst")), Qt::LeftButton);
  EXPECT_EQ(gespeichert(QStringLiteral("PairPort1")), QStringLiteral("-"));
  EXPECT_EQ(gespeichert(QStringLiteral("PairPort2")), QStringLiteral("-"));
  EXPECT_EQ(treiberwert(), QStringLiteral("-"));
  EXPECT_TRUE(veroeffentlicht(22).isEmpty());
  EXPECT_FALSE(QFileInfo(tabelle_.virtuellerPortPfad(22)).isSymLink());
  // With the stored numbers deleted, TestAktiv has switched the button off.
  EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("PortDeinst"))->isEnabled());
  testing::saveScreenshot(d->grab(), QStringLiteral("emul_port"));
}

// Only a click acts on "Deinstallieren": other keys on the focused button keep their meaning,
// and the modifiers count as they are held at the click.
TEST_F(EmulPortTest, OnlyAClickOfDeinstallierenActs) {
  auto d = dialog();
  d->combo1()->setCurrentIndex(d->combo1()->findText(QStringLiteral("20")));
  d->combo2()->setCurrentIndex(d->combo2()->findText(QStringLiteral("21")));
  d->TestPort();
  d->EinstOKClick();
  // The key presses below prove something only while a pair is stored that they could remove.
  ASSERT_EQ(gespeichert(QStringLiteral("PairPort2")), QStringLiteral("21"));
  d->show();
  auto* deinst = d->findChild<QPushButton*>(QStringLiteral("PortDeinst"));
  const struct {
    Qt::Key taste;
    const char* was;
  } faelle[] = {{Qt::Key_Tab, "Tab"}, {Qt::Key_Shift, "Shift alone"}, {Qt::Key_Alt, "Alt alone"},
                {Qt::Key_Control, "Ctrl alone"}, {Qt::Key_A, "a letter"}};
  for (const auto& fall : faelle) {
    // Tab moves the focus on, so the button gets it back before each key.
    deinst->setFocus();
    QTest::keyClick(deinst, fall.taste);
    EXPECT_EQ(gespeichert(QStringLiteral("PairPort2")), QStringLiteral("21")) << fall.was;
    // The stored number alone would not show a pair that was taken down, so bytes are sent as
    // well.
    EXPECT_TRUE(kreuzen(20, 21)) << fall.was;
  }

  // Escape closes the dialog and leaves the pair alone.
  deinst->setFocus();
  // The button has no use for Escape, so the key reaches the dialog, which closes. The object
  // itself lives on and is shown again below.
  QTest::keyClick(deinst, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(gespeichert(QStringLiteral("PairPort2")), QStringLiteral("21"));

  // A click with Alt held re-creates the pair; a plain click removes it.
  d->show();
  QTest::mouseClick(deinst, Qt::LeftButton, Qt::AltModifier);
  // A plain click would have deleted this value, so its presence shows that the modifier was taken
  // into account.
  EXPECT_EQ(gespeichert(QStringLiteral("PairPort2")), QStringLiteral("21"));
  EXPECT_TRUE(kreuzen(21, 20));
  QTest::mouseClick(deinst, Qt::LeftButton);
  EXPECT_EQ(gespeichert(QStringLiteral("PairPort2")), QStringLiteral("-"));
  // Covers the whole test: none of the steps, re-creating included, may have reported an error.
  EXPECT_TRUE(prompts_.boxes.isEmpty()) << prompts_.boxes.join(u'\n').toStdString();
}

}  // namespace
}  // namespace korvian

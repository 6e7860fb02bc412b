/*
 * Runs the receiver dialog against simulated receivers on pseudo terminals and checks what it
 * recognises, which buttons it offers and which bytes it writes. A test first prepares the port
 * number and the stored settings, because the constructor already uses them, and then builds the
 * dialog. Activate runs the probe and comes back when it has ended, so results are checked
 * straight after it. With `stand.GPSAktiv` set no probe runs, which leaves a test in charge of
 * what is sent. The fake message boxes keep their texts and give prepared answers.
 */
#include "main/gps/ui/receiver_dialog.h"

#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "common/testing/whole_captions.h"
#include "common/testing/widget_application.h"
#include "main/gps/receiver/receiver_commands.h"
#include "main/gps/testing/port_environment.h"
#include "main/gps/testing/pty_receiver.h"
#include "main/shell/gps_values/tmc_frames.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/language_test_files.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::PtyEmpfaenger;
namespace RC = ReceiverCommands;

constexpr int kCom = testing::kGpsCom;
// Sent by the simulated SiRF receiver in its version reply and expected again in the dialog's
// label.
const QByteArray kVersion = "GSW3.5.0_3.5.00.00-S";

// Keeps each box as "title|text" in the order shown, so a test can compare both the number of
// boxes and their wording.
class FakeFragen final : public EmpfaengerFragen {
 public:
  void fehler(const QString& titel, const QString& text) override { boxen.append(titel + u'|' + text); }
  bool okAbbrechen(const QString& titel, const QString& text) override {
    boxen.append(titel + u'|' + text);
    // Counts down on each call: with 1 the first box gets OK and later ones Cancel, which ends a
    // dialog that would otherwise go on asking.
    return okAntworten-- > 0;
  }
  bool jaNein(const QString& titel, const QString& text) override {
    boxen.append(titel + u'|' + text);
    return ja;
  }
  QStringList boxen;
  int okAntworten = 0;  // how many times OK is pressed before Cancel
  bool ja = false;
};

// A missing file is reported by EXPECT and gives empty data; ASSERT cannot be used in a function
// that returns a value.
QByteArray capture(const char* name) {
  QFile datei(testing::sharedDataPath(QStringLiteral("nmea/") + QLatin1String(name)));
  EXPECT_TRUE(datei.open(QIODevice::ReadOnly));
  return datei.readAll();
}

// The first `anzahl` sentences of a capture that start with `anfang`, or (with `ohne`) all
// other sentences.
QByteArray zeilen(const QByteArray& daten, const char* anfang, bool ohne, int anzahl = 1000000) {
  QByteArray ergebnis;
  for (const QByteArray& zeile : daten.split('\n')) {
    // The comparison with `ohne` turns the prefix test round. The count comes last in the
    // condition, so it goes down only for sentences that are taken. Lines without a leading "$"
    // are dropped in both modes, and the line feed that split removed is put back.
    if (zeile.startsWith('$') && zeile.startsWith(anfang) != ohne && anzahl-- > 0) ergebnis += zeile + '\n';
  }
  return ergebnis;
}

// Six equal frames form the stream of a receiver in binary mode; they hold no NMEA sentence.
QByteArray sirfDaten() {
  QByteArray frames;
  for (int i = 0; i < 6; ++i) frames += RC::sirfFrame(QByteArray(40, '\x29'));
  return frames;
}

// The simulated receivers, named after their protocol or chip and the rate they talk at.
enum class Empfaenger { Nmea4800, Ublox9600, Sirf38400 };

// Base classes are constructed in the order written, so WidgetApplicationFirst is complete before
// PortUmgebung and the members below are built.
class GPSEmpfTest : public ::testing::Test,
                    protected testing::WidgetApplicationFirst,
                    protected testing::PortUmgebung {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ordner.isValid());
    loadLanguageTexts(testing::kTemplateLanguageFolder + QStringLiteral("/english.lng"), texte);
    stand.GPSPortNr = kCom;
    // A marker: a successful command puts its text in front of "old", while a failed or silent one
    // leaves it as it is.
    fenster.setzeRohdaten(QStringLiteral("old"));
  }

  // The default pace is shortened for the tests; pass `EmpfaengerTakt{}` for the real one. Set the
  // port number and `stand.GPSAktiv` before the call, since the constructor already acts on them.
  std::unique_ptr<GPSEmpf> dialog(EmpfaengerTakt takt = {20, 5}) {
    return std::make_unique<GPSEmpf>(EmpfaengerDialogTeile{
        comms, ports, stand, einstellungen, texte, vorlagen, systeme, fenster, fragen,
        testing::kTemplateLanguageFolder + QStringLiteral("/Standard.lng"), takt});
  }

  // A receiver on COMn (the dialog's port from then on).
  std::unique_ptr<PtyEmpfaenger> empfaenger(Empfaenger art, int com = kCom) {
    stand.GPSPortNr = com;
    // The u-blox and SiRF cases also store their rate, so the probe can begin with the right one.
    // The NMEA case leaves the setting alone, which lets a test store a wrong rate first.
    switch (art) {
      case Empfaenger::Nmea4800:
        return std::make_unique<PtyEmpfaenger>(tabelle, com, PtyEmpfaenger::Art::Nmea, 4800,
                                               capture("bu353s4.log"));
      case Empfaenger::Ublox9600: {
        // The start-up texts come again after the software reset, as from a u-blox receiver.
        settings.EinstWerte[1][211] = QStringLiteral("9600,n,8,1");
        const QByteArray daten = capture("ublox-lea-5h.log");
        // The running stream has the $GPTXT sentences taken out; they come only as the answer to
        // the reset below, seven at most.
        auto ublox = std::make_unique<PtyEmpfaenger>(tabelle, com, PtyEmpfaenger::Art::Nmea, 9600,
                                                     zeilen(daten, "$GPTXT", true));
        ublox->antworten(RC::ubxSoftwareReset(), zeilen(daten, "$GPTXT", false, 7));
        return ublox;
      }
      case Empfaenger::Sirf38400: {
        settings.EinstWerte[1][211] = QStringLiteral("38400,n,8,1");
        auto sirf = std::make_unique<PtyEmpfaenger>(tabelle, com, PtyEmpfaenger::Art::Sirf, 38400, sirfDaten());
        // The reply carries the byte 0x06 in front of the version text, and the dialog shows the
        // text without it.
        sirf->antworten(RC::sirfFrame(RC::sirfPollVersionPayload()), RC::sirfFrame('\x06' + kVersion));
        return sirf;
      }
    }
    // Each case above returns, so this is reached only with a value outside the enum.
    return nullptr;
  }

  // Fixes the order of the true/false lists in the tests: NMEA to SiRF, SiRF to NMEA, GGA+VTG,
  // optimal settings, cold start, WAAS/EGNOS, factory reset. A new button here changes every such
  // list.
  static QList<QWidget*> befehle(const GPSEmpf& d) {
    return {d.PNMEASIRF(), d.PSIRFNMEA(), d.PNavigon(), d.SOptimal(), d.SColdStart(), d.SWEGNOS(), d.SFactory()};
  }
  // Tells whether a button is enabled, not whether it can be seen: "Factory Reset" may be true
  // here and still be hidden.
  static QList<bool> frei(const GPSEmpf& d) {
    QList<bool> ergebnis;
    for (const QWidget* knopf : befehle(d)) ergebnis.append(knopf->isEnabled());
    return ergebnis;
  }

  testing::FesteVorlagen vorlagen;
  Satellitensysteme systeme;
  FakeFragen fragen;
};

// The stored rate 38400 is probed first and hears nothing; the 4800 round lists the sentences
// (and the systems of this GPS receiver, not those an earlier drive left) and leaves the buttons
// of a SiRF receiver in NMEA mode.
TEST_F(GPSEmpfTest, NmeaAt4800IsFoundAfterThe38400Round) {
  settings.EinstWerte[1][211] = QStringLiteral("38400,n,8,1");
  // Filled with four systems on purpose; the label must end up with GPS alone.
  systeme = {.SystemGPS = true, .SystemGLONASS = true, .SystemGalileo = true, .SystemBeiDou = true};
  const auto receiver = empfaenger(Empfaenger::Nmea4800);
  const auto d = dialog();
  d->Activate();

  // One reset goes out per round: the first at 38400, the second at 4800. The pseudo terminal
  // records both, although the receiver is heard only at 4800.
  EXPECT_EQ(receiver->empfangen().count(RC::ubxSoftwareReset()), 2);
  EXPECT_EQ(settings.EinstWerte[1][211], u"4800,n,8,1");
  EXPECT_TRUE(d->Baudoption(0)->isChecked());
  EXPECT_EQ(d->LNMEA()->text(), u"Sentences received:\r\nGGA  GSA  RMC  GSV  \r\n\r\nSat-System: \r\nGPS ");
  EXPECT_EQ(d->LComPort()->text(), u"Port COM18 at 4800,n,8,1");
  EXPECT_EQ(d->LPROG()->text(), u"Programming:\r\n Mapfactor\r\n Map+Guide\r\n RC-Win\r\n Navigator\r\n");
  EXPECT_EQ(frei(*d), (QList<bool>{true, false, true, false, true, false, true}));
  EXPECT_EQ(stand.GPSPortNr, kCom);
  EXPECT_TRUE(d->Bereit());
  EXPECT_EQ(d->Command1()->text(), texte.ButtonTexte[4]);
  EXPECT_FALSE(ports.GPSPort.Offen);
  EXPECT_TRUE(fragen.boxen.isEmpty());
  EXPECT_EQ(d->windowTitle(), u"GPS receiver");
}

// The chip and firmware line can come only from the answer to the software reset, because the
// running stream has no $GPTXT sentences. Of the command buttons just the cold start is left
// enabled.
TEST_F(GPSEmpfTest, UbloxStartupTextsNameChipAndFirmware) {
  const auto receiver = empfaenger(Empfaenger::Ublox9600);
  const auto d = dialog();
  d->Activate();

  EXPECT_TRUE(d->LNMEA()->text().endsWith(u"\r\n\r\nu-blox Chip (UBX-G50xx) - FW 6.00\r\nStatus OK"))
      << d->LNMEA()->text().toStdString();
  EXPECT_TRUE(d->Cublox()->isChecked());
  EXPECT_FALSE(d->CSirf()->isEnabled());
  EXPECT_EQ(frei(*d), (QList<bool>{false, false, false, false, true, false, false}));
  EXPECT_EQ(d->LComPort()->text(), u"Port COM18 at 9600,n,8,1");
}

// Here the first button, NMEA to SiRF, is the one that is disabled, as the receiver already talks
// binary.
TEST_F(GPSEmpfTest, SirfBinaryReceiverAnswersTheVersionPoll) {
  const auto receiver = empfaenger(Empfaenger::Sirf38400);
  const auto d = dialog();
  d->Activate();

  EXPECT_TRUE(d->SirfBinaer());
  EXPECT_EQ(d->LNMEA()->text(),
            QStringLiteral("SiRF binary mode detected\r\nSW-Version: ") + QString::fromLatin1(kVersion));
  EXPECT_EQ(d->LComPort()->text(), u"Port COM18 at 38400,n,8,1");
  EXPECT_EQ(frei(*d), (QList<bool>{false, true, true, true, true, true, true}));
  // Enabled according to the list above, yet hidden once the receiver has been recognised.
  EXPECT_FALSE(d->SFactory()->isVisibleTo(d.get()));
  EXPECT_EQ(stand.GPSPortNr, kCom);
}

// A silent receiver: the box asks to try again (OK once, then Cancel); the switch buttons and
// "Factory Reset" stay for a receiver of unknown protocol, and the port number is cleared.
TEST_F(GPSEmpfTest, NothingRecognisedAsksAndLeavesTheSwitchButtons) {
  PtyEmpfaenger stumm(tabelle, kCom, PtyEmpfaenger::Art::Stumm, 4800);
  fragen.okAntworten = 1;
  const auto d = dialog();
  d->Activate();

  // The single OK starts a second pass, so the same box comes twice. The resets add up as 5 in the
  // first pass and 6 in the second, 11 in all.
  EXPECT_EQ(fragen.boxen, QStringList(2, texte.text(107, 2) + u'|' + texte.text(120, 2)));
  // Rounds 1..5, then round 0 at the rate the last round left (57600) and rounds 1..5 again.
  EXPECT_EQ(stumm.empfangen().count(RC::ubxSoftwareReset()), 11);
  EXPECT_EQ(stand.GPSPortNr, 0);
  EXPECT_EQ(d->LNMEA()->text(), u"No NMEA data received");
  EXPECT_EQ(frei(*d), (QList<bool>{true, true, false, false, false, false, false}));
  EXPECT_TRUE(d->SFactory()->isVisibleTo(d.get()));
  EXPECT_FALSE(ports.GPSPort.Offen);
}

// Cancelling at the real pace, once the probe has taken its third look: at most one more look
// (one stop frame) follows, and the buttons fit what was recognised so far.
TEST_F(GPSEmpfTest, CancelStopsTheProbeWithinOneLook) {
  const auto receiver = empfaenger(Empfaenger::Nmea4800);
  const auto d = dialog(EmpfaengerTakt{});
  // Stays at -1 when the probe ends before its third look; the ASSERT below then stops the test
  // instead of letting it pass without a cancel.
  qsizetype stoppsBeimAbbruch = -1;
  QTimer dritterBlick;
  QObject::connect(&dritterBlick, &QTimer::timeout, d.get(), [&] {
    // A stop frame is written with each look, so their number in the received bytes tells how far
    // the probe has come.
    const qsizetype stopps = receiver->empfangen().count(TmcFrames::stop());
    if (stopps < 3) return;
    dritterBlick.stop();
    stoppsBeimAbbruch = stopps;
    d->Command1()->click();
  });
  // Started before Activate, which handles events while it probes; that is how the timer and the
  // click get their turn in the middle of it.
  dritterBlick.start(10);
  d->Activate();

  ASSERT_GE(stoppsBeimAbbruch, 3) << "the probe ended before its third look";
  // The look under way at the click may still write its frame: with 3 at the click, 4 are allowed
  // and 5 are too many.
  EXPECT_LE(receiver->empfangen().count(TmcFrames::stop()), stoppsBeimAbbruch + 1);
  EXPECT_TRUE(d->Bereit());
  EXPECT_TRUE(d->LNMEA()->text().contains(u"GGA"));
  EXPECT_EQ(frei(*d), (QList<bool>{true, false, true, false, true, false, true}));
  EXPECT_TRUE(fragen.boxen.isEmpty());
}

// One button press: the receiver it is made on, the button as a pointer to its accessor, the
// answer to a Yes/No question, the bytes expected before the next probe, and the text shown in the
// title and the raw data.
struct KnopfFall {
  const char* name;
  Empfaenger empfaenger;
  QPushButton* (GPSEmpf::*knopf)() const;
  bool ja;
  QByteArray erwartet;
  const char* text;
};

// Joins frames that are kept as a list into the one byte string in which they arrive.
QByteArray mal(const QList<QByteArray>& teile) {
  QByteArray alles;
  for (const QByteArray& teil : teile) alles += teil;
  return alles;
}

// Each button writes exactly its frames, then the next probe begins with the software reset.
TEST_F(GPSEmpfTest, EachButtonWritesItsFrames) {
  const QByteArray zuSirf4800 = RC::psrfSwitchToSirf(QStringLiteral("4800,n,8,1"));
  const QByteArray zuSirf38400 = RC::psrfSwitchToSirf(QStringLiteral("38400,n,8,1"));
  // The first two cases differ in the answer alone: No keeps 4800, Yes asks for 38400. In both the
  // switching sentence is expected twice in a row.
  const KnopfFall faelle[] = {
      {"NMEA -> SIRF, stay at 4800", Empfaenger::Nmea4800, &GPSEmpf::PNMEASIRF, false, zuSirf4800 + zuSirf4800,
       "Switching to SiRF binary"},
      {"NMEA -> SIRF, 38400", Empfaenger::Nmea4800, &GPSEmpf::PNMEASIRF, true, zuSirf38400 + zuSirf38400,
       "Switching to SiRF binary"},
      {"GGA+VTG in NMEA", Empfaenger::Nmea4800, &GPSEmpf::PNavigon, false, mal(RC::psrfGgaVtgOnly()),
       "Navigon mode (GGA+VTG) set"},
      {"cold start in NMEA", Empfaenger::Nmea4800, &GPSEmpf::SColdStart, false,
       mal(RC::psrfColdStartOutputs()) + RC::psrfColdStartPosition(QStringLiteral("4800,n,8,1")), "Cold start"},
      {"factory reset", Empfaenger::Nmea4800, &GPSEmpf::SFactory, false,
       RC::sirfFrame(RC::sirfFactoryResetPayload()), "Factory settings"},
      {"SIRF -> NMEA", Empfaenger::Sirf38400, &GPSEmpf::PSIRFNMEA, false,
       RC::sirfFrame(RC::sirfSwitchToNmeaPayload(4800)), "Switching to NMEA"},
      {"optimal settings", Empfaenger::Sirf38400, &GPSEmpf::SOptimal, false, RC::sirfOptimalSettings(),
       "Settings sent"},
      {"GGA+VTG in binary", Empfaenger::Sirf38400, &GPSEmpf::PNavigon, false,
       RC::sirfFrame(RC::sirfNmeaGgaVtgPayload(4800)), "Navigon mode (GGA+VTG) set"},
      {"cold start in binary", Empfaenger::Sirf38400, &GPSEmpf::SColdStart, false,
       RC::sirfFrame(RC::sirfColdStartPayload()), "Cold start"},
      {"cold start of a u-blox", Empfaenger::Ublox9600, &GPSEmpf::SColdStart, false, RC::ubxColdStart(),
       "Cold start"},
  };
  int com = 17;  // a receiver of its own for each case
  for (const KnopfFall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    const auto receiver = empfaenger(fall.empfaenger, com++);
    fragen.ja = fall.ja;
    const auto d = dialog();
    d->Activate();
    // Drops the bytes of the first probe, so that the record begins with the frames of the button.
    receiver->empfangenLeeren();
    fenster.setzeRohdaten(QStringLiteral("old"));
    QPushButton* knopf = ((*d).*fall.knopf)();
    knopf->show();
    // The command and the probe after it run within the click, so the checks can follow without
    // waiting.
    knopf->click();

    const QByteArray empfangen = receiver->empfangen();
    // Adding the reset makes the check exact: one more byte between the button's frames and the
    // next probe would fail it. What the probe writes later is left open.
    EXPECT_TRUE(empfangen.startsWith(fall.erwartet + RC::ubxSoftwareReset())) << empfangen.left(80).toHex().data();
    EXPECT_EQ(fenster.rohdaten(), QString::fromLatin1(fall.text) + QStringLiteral("\r\nold"));
    EXPECT_EQ(d->windowTitle(), QLatin1String(fall.text));
    EXPECT_TRUE(d->Bereit());
  }
}

// "WAAS/EGNOS" sends the source and the mode as ticked, each followed by CR LF, and probes at
// once.
TEST_F(GPSEmpfTest, WaasEgnosSendsSourceAndMode) {
  const auto receiver = empfaenger(Empfaenger::Sirf38400);
  const auto d = dialog();
  d->Activate();
  // The button keeps its state, so the first click ticks it and the second clears it; the order
  // true, false follows from that.
  for (const bool an : {true, false}) {
    receiver->empfangenLeeren();
    d->SWEGNOS()->click();
    EXPECT_EQ(d->SWEGNOS()->isChecked(), an);
    EXPECT_TRUE(receiver->empfangen().startsWith(RC::sirfFrame(RC::sirfDgpsSbasPayload()) + "\r\n" +
                                                 RC::sirfFrame(RC::sirfDgpsModePayload(an)) + "\r\n" +
                                                 RC::ubxSoftwareReset()));
  }
}

// With the loop connected (the start-up switch) "NMEA - GGA+VTG" only sends.
TEST_F(GPSEmpfTest, GgaVtgWhileConnectedOnlySends) {
  const auto receiver = empfaenger(Empfaenger::Nmea4800);
  // Must be set before the dialog is built, as in the other tests of a connected loop.
  stand.GPSAktiv = true;
  const auto d = dialog();
  d->Activate();  // no probe while connected
  EXPECT_TRUE(receiver->empfangen().isEmpty());
  d->CSirf()->setChecked(false);
  d->Cublox()->setChecked(true);
  // Calls the handler itself, so the enabled state of the button plays no part.
  d->PNavigon_Click();
  EXPECT_EQ(receiver->empfangen(), RC::specialReceiverGgaVtg());
  EXPECT_EQ(fenster.rohdaten(), u"old");
}

// "/navigon /sirf" sends the SiRF chip's sentences, "/ever" those of no chosen chip.
TEST_F(GPSEmpfTest, TheStartSwitchSendsGgaVtgForTheChipFamily) {
  const auto receiver = empfaenger(Empfaenger::Nmea4800);
  stand.GPSAktiv = true;
  const auto d = dialog();
  d->GgaVtgFuerChip(true);
  EXPECT_TRUE(d->CSirf()->isChecked());
  EXPECT_EQ(receiver->empfangen(), mal(RC::psrfGgaVtgOnly()));

  receiver->empfangenLeeren();
  // Follows the call with true on the same dialog, so it also shows that an earlier SiRF choice is
  // taken back.
  d->GgaVtgFuerChip(false);
  EXPECT_FALSE(d->CSirf()->isChecked());
  EXPECT_EQ(receiver->empfangen(), RC::specialReceiverGgaVtg());
}

TEST_F(GPSEmpfTest, PortThatDoesNotOpenGivesABoxAndNoPort) {
  stand.GPSPortNr = 5;  // leads to a missing device
  stand.GPSAktiv = true;
  // The constructor opens the port while the loop is connected: the box is there without any call
  // of Activate.
  const auto d = dialog();
  EXPECT_EQ(fragen.boxen, QStringList{texte.text(114, 2) + u'|' + texte.text(115, 2)});
  // The shared number is cleared to 0, while the port object keeps the number 5 that it was given.
  EXPECT_EQ(stand.GPSPortNr, 0);
  EXPECT_EQ(ports.GPSPort.PortNr, 5);

  // A failing command only changes the caption.
  d->PNavigon()->setEnabled(true);
  d->PNavigon()->click();
  EXPECT_EQ(d->windowTitle(), texte.text(142, 1) + texte.text(143, 1));
  EXPECT_EQ(fenster.rohdaten(), u"old");
}

TEST_F(GPSEmpfTest, SirfReceiverNumberAbove80UsesItsPort) {
  PtyEmpfaenger stumm(tabelle, kCom, PtyEmpfaenger::Art::Stumm, 4800);
  // With kCom at 18 the number is 98, and the dialog takes 80 off again to reach COM18.
  stand.GPSPortNr = kCom + 80;
  stand.GPSAktiv = true;
  const auto d = dialog();
  EXPECT_EQ(ports.GPSPort.PortNr, kCom);
  EXPECT_TRUE(fragen.boxen.isEmpty());
}

TEST_F(GPSEmpfTest, ModifierKeyOnCancelShowsFactoryReset) {
  stand.GPSAktiv = true;
  const auto d = dialog();
  // Needed for the checks below: isVisible is false for a child of a window that is not shown.
  d->show();
  const auto taste = [&](Qt::KeyboardModifiers mit) {
    // The same key is sent both times, so the modifier alone makes the difference.
    QKeyEvent druck(QEvent::KeyPress, Qt::Key_A, mit);
    QCoreApplication::sendEvent(d->Command1(), &druck);
  };
  taste(Qt::NoModifier);
  EXPECT_FALSE(d->SFactory()->isVisible());
  taste(Qt::ControlModifier);
  EXPECT_TRUE(d->SFactory()->isVisible());
}

TEST_F(GPSEmpfTest, BaudOptionsStoreTheRateAndCarryTheLanguageCaption) {
  stand.GPSAktiv = true;
  const auto d = dialog();
  d->Activate();
  // The options run by index: 0 stands for 4800, 2 for 19200 and 4 for 57600.
  d->Baudoption(4)->click();
  EXPECT_EQ(settings.EinstWerte[1][211], u"57600,n,8,1");
  EXPECT_TRUE(d->Baudoption(2)->text().endsWith(u" 19200"));
  // " 19200" has 6 characters with its blank, so a longer caption proves that a language text
  // stands in front.
  EXPECT_GT(d->Baudoption(2)->text().size(), 6);
  // Choosing a chip by hand sets the buttons without a probe: u-blox disables GGA+VTG, and SiRF
  // gives it back.
  d->Cublox()->click();
  EXPECT_FALSE(d->PNavigon()->isEnabled());
  d->CSirf()->click();
  EXPECT_TRUE(d->PNavigon()->isEnabled());
  EXPECT_TRUE(d->PNMEASIRF()->isEnabled());
}

// The dialog as a user sees it after a probe, in both shipped languages: every caption whole.
// The pictures are saved as receiver_dialog_<language>.png in the build folder.
TEST_F(GPSEmpfTest, EveryCaptionShowsWholeAfterAProbe) {
  for (const char* sprache : {"english", "german"}) {
    SCOPED_TRACE(sprache);
    // Emptied first, so that a text missing from the German file cannot be covered by the English
    // one of the round before.
    texte = {};
    loadLanguageTexts(testing::kTemplateLanguageFolder + u'/' + QLatin1String(sprache) + QStringLiteral(".lng"),
                      texte);
    const auto receiver = empfaenger(Empfaenger::Ublox9600);
    const auto d = dialog();
    d->show();
    // The dialog is shown here and not activated by hand, so the probe runs from the event loop
    // and the test has to wait for its result.
    ASSERT_TRUE(testing::waitUntil([&] { return d->Bereit() && d->LNMEA()->text() != u"NMEA"; }));
    // Hidden after a successful probe; shown here so that its caption is measured and pictured
    // too.
    d->SFactory()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(testing::cutCaptions(*d), QStringList());
    testing::saveScreenshot(d->grab(), QLatin1String(sprache));
  }
}

}  // namespace
}  // namespace korvian

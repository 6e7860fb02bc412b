/*
 * Opens the receiver dialog through GPSEmpfZeigen and looks at what is left behind: the reading
 * timer, the port number, the port search setting and the message boxes. The call blocks while the
 * dialog is open, so a repeating timer works inside the dialog's event loop, notes what it sees
 * and presses the button that ends it. The tests choose a receiver and a port number first, call
 * zeigen(), and then compare the notes with the shared state.
 */
#include "main/gps/ui/receiver_dialog_opening.h"

#include "common/testing/shared_data.h"
#include "common/testing/widget_application.h"
#include "main/gps/testing/connection_bench.h"
#include "main/gps/testing/pty_receiver.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/language_test_files.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::PtyEmpfaenger;

// Answers No or Cancel to each question, so a probe that finds nothing is not repeated and no real
// box waits for a user.
class AbbrechendeFragen final : public EmpfaengerFragen {
 public:
  void fehler(const QString&, const QString&) override {}
  bool okAbbrechen(const QString&, const QString&) override { return false; }
  bool jaNein(const QString&, const QString&) override { return false; }
};

// The menu item's way into the dialog over the real connection: the dialog is closed as soon as
// its first probe has ended.
class GPSEmpfZeigenTest : public ::testing::Test, protected testing::WidgetApplicationFirst,
                          protected testing::VerbindungsPruefstand {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ordner.isValid());
    loadLanguageTexts(testing::kTemplateLanguageFolder + QStringLiteral("/english.lng"), texte);
    texte.SprachTexte[22][0] = QStringLiteral("&Verbinden");
    texte.SprachTexte[23][0] = QStringLiteral("&Trennen");
    fenster.setzeMenueText(GpsMenue::MGPS, 2, texte.text(22, 0));
    fenster.pausenEcht = false;
    // Running beforehand, so that a test can tell that the opening switched it off and on again.
    fenster.timerSchalten(GpsTimer::CommTimer, true);
    stand.ProgrammPfad = ordner.path();
    settings.EinstWerte[1][210] = QString::number(testing::kGpsCom);  // the receiver's port, set by hand
    verbindung.NMEA_Auswertung = [] {};
    verbindung.portSuche().standortQuelleVorhanden = [] { return false; };
    // Fires within the dialog's own event loop; without it `zeigen` would not return.
    schliesser.callOnTimeout([this] {
      for (QWidget* fensterchen : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<GPSEmpf*>(fensterchen);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        timerWaehrendDesDialogs = fenster.timerLaeuft(GpsTimer::CommTimer);
        // `Bereit` alone is not enough: a label that still reads "NMEA" means that the first probe
        // has not yet left its result.
        if (dialog->Bereit() && dialog->LNMEA()->text() != u"NMEA") {
          befund = dialog->LNMEA()->text();
          dialog->Command1()->click();
        }
      }
    });
    schliesser.start(20);
  }

  void zeigen() {
    // The temporary parts live until GPSEmpfZeigen returns, and so for the whole modal run.
    GPSEmpfZeigen(verbindung, fenster,
                  EmpfaengerDialogTeile{comms, ports, stand, einstellungen, texte, vorlagen, systeme, fenster, fragen,
                                        testing::kTemplateLanguageFolder + QStringLiteral("/Standard.lng"),
                                        EmpfaengerTakt{20, 5}});
  }

  testing::FesteVorlagen vorlagen;
  Satellitensysteme systeme;
  AbbrechendeFragen fragen;
  QTimer schliesser;
  // Stays empty when no visible dialog was met, which is how a test proves that none was opened.
  std::optional<bool> timerWaehrendDesDialogs;
  QString befund;
};

TEST_F(GPSEmpfZeigenTest, TheDialogRunsWithTheReadingTimerOff) {
  QFile capture(testing::sharedDataPath(QStringLiteral("nmea/bu353s4.log")));
  ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
  PtyEmpfaenger empfaenger(tabelle, testing::kGpsCom, PtyEmpfaenger::Art::Nmea, 4800, capture.readAll());
  stand.GPSPortNr = testing::kGpsCom;
  zeigen();

  EXPECT_EQ(timerWaehrendDesDialogs, false);
  EXPECT_TRUE(fenster.timerLaeuft(GpsTimer::CommTimer));
  EXPECT_TRUE(befund.contains(u"GGA")) << befund.toStdString();
  EXPECT_EQ(stand.GPSPortNr, testing::kGpsCom);
  EXPECT_FALSE(settings.EinstCheck[200]);
  EXPECT_FALSE(ports.GPSPort.Offen);
}

// A dialog that found nothing leaves no port, so the port search is switched on.
TEST_F(GPSEmpfZeigenTest, NothingFoundSwitchesThePortSearchOn) {
  PtyEmpfaenger stumm(tabelle, testing::kGpsCom, PtyEmpfaenger::Art::Stumm, 4800);
  stand.GPSPortNr = testing::kGpsCom;
  zeigen();
  EXPECT_EQ(befund, texte.text(134, 1));
  EXPECT_EQ(stand.GPSPortNr, 0);
  EXPECT_TRUE(settings.EinstCheck[200]);
}

// No port set and none found: the check leaves no COM port.
TEST_F(GPSEmpfZeigenTest, NoComPortGivesABoxAndNoDialog) {
  // Takes back the port that SetUp entered by hand; 55 is the first number above the accepted
  // range.
  settings.EinstWerte[1][210].clear();
  stand.GPSPortNr = 55;
  zeigen();
  ASSERT_EQ(fenster.meldungen.size(), 1);
  EXPECT_EQ(fenster.meldungen[0].titel, texte.text(107, 2));
  EXPECT_EQ(fenster.meldungen[0].text, texte.text(108, 2));
  EXPECT_FALSE(timerWaehrendDesDialogs.has_value());
  EXPECT_TRUE(fenster.timerLaeuft(GpsTimer::CommTimer));
}

}  // namespace
}  // namespace korvian

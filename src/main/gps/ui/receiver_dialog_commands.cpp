/*
 * Turns each command button into a small function that writes its frames, and passes it to
 * `befehl`, which opens the port, checks for errors and leads on to the countdown and the next
 * probe. Which frames are written depends on `sirfBinaer_` from the last probe and on the chip
 * option. Some commands first change the rate option, and thereby the stored setting, while the
 * port keeps the rate of the last probe: the order goes out at the old rate and the new probe
 * begins at the new one.
 */
#include "main/gps/ui/receiver_dialog.h"

#include "main/gps/receiver/receiver_commands.h"
#include "main/shell/languages/text_templates.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The dialog's commands: each sends the frames of its button, counts down and probes again.
namespace korvian {
namespace {

const QByteArray kZeilenende = QByteArrayLiteral("\r\n");

}  // namespace

void GPSEmpf::Warten(int zeit) {
  bereit_ = false;
  command1_->setText(teile_.texte.ButtonTexte[kKnopfAbbrechen]);
  befehleSperren();
  // Two steps per second, shown rounded down: 5 seconds give 5, 4, 4, 3, 3, 2, 2, 1, 1, 0.
  // Cancelling just cuts the countdown short; `befehl` still starts the probe afterwards.
  for (int i = 2 * zeit; i >= 1; --i) {
    lComPort_->setText(SystemAPI::TextVorlage(teile_.vorlagen, text(140), QString::number(i / 2)));
    QCoreApplication::processEvents();
    if (bereit_) break;
    pause(teile_.takt.wartenMs);
  }
}

void GPSEmpf::befehl(int textZeile, int wartenSekunden, const std::function<void()>& senden,
                     const QString& fehlerText, bool nurSenden) {
  const QString t = text(textZeile);
  ComPortRec& port = teile_.ports.GPSPort;
  if (!port.Offen) teile_.comms.ComOeffnen(port);
  if (port.Offen) senden();
  // Covers both a port that did not open and an error during writing. The port is closed and no
  // probe follows, so the message stays in the caption.
  if (!port.Offen || port.Fehler != 0) {
    teile_.comms.ComSchliessen(port);
    setWindowTitle(text(142) + (fehlerText.isEmpty() ? t : fehlerText));
    return;
  }
  // Leaves the port open, because the running connection goes on using it.
  if (nurSenden) return;
  PortSucheFenster& haupt = teile_.hauptfenster;
  // The newest entry goes on top of the raw data.
  haupt.setzeRohdaten(t + QString::fromLatin1(kZeilenende) + haupt.rohdaten());
  setWindowTitle(t);
  if (wartenSekunden > 0) Warten(wartenSekunden);
  GPSInfoSub();
}

void GPSEmpf::PNMEASIRF_Click() {
  // Must be settled before `befehl` runs, since the sentence names the rate found in the setting.
  if (gewaehlteRate() == 4800 && teile_.fragen.jaNein(text(165, kMessageColumn), text(121, kMessageColumn))) {
    rateWaehlen(38400);
  }
  befehl(144, 5, [this] {
    const QByteArray satz = ReceiverCommands::psrfSwitchToSirf(teile_.einstellungen.wert(kBaudWert));
    schreiben(satz);
    pause(250);
    schreiben(satz);
  });
}

void GPSEmpf::PSIRFNMEA_Click() {
  befehl(145, 5, [this] {
    // Without a recognised binary receiver the last command is sent again; when there is none,
    // the switch a receiver of unknown state needs.
    if (sirfBinaer_ || befehlspuffer_.isEmpty()) {
      // Any rate but 9600 becomes 4800, so 38400 turns into 4800. The payload reads the option
      // afterwards and therefore carries the new rate.
      if (gewaehlteRate() != 9600) rateWaehlen(4800);
      befehlspuffer_ = ReceiverCommands::sirfFrame(ReceiverCommands::sirfSwitchToNmeaPayload(gewaehlteRate()));
    }
    schreiben(befehlspuffer_);
  });
}

void GPSEmpf::PNavigon_Click() {
  // While the loop is connected (the start-up switch) the command ends after sending.
  befehl(
      141, 5,
      [this] {
        // Also covers the state in which neither chip is chosen, as `GgaVtgFuerChip(false)` can
        // leave it.
        if (!cSirf_->isChecked()) {
          schreiben(ReceiverCommands::specialReceiverGgaVtg());
        } else if (sirfBinaer_) {
          if (gewaehlteRate() != 9600) rateWaehlen(4800);
          befehlspuffer_ = ReceiverCommands::sirfFrame(ReceiverCommands::sirfNmeaGgaVtgPayload(gewaehlteRate()));
          schreiben(befehlspuffer_);
        } else {
          for (const QByteArray& satz : ReceiverCommands::psrfGgaVtgOnly()) schreiben(satz);
        }
      },
      text(143), teile_.stand.GPSAktiv);
}

void GPSEmpf::GgaVtgFuerChip(bool sirfChip) {
  // Unticking the chosen one of the radio buttons takes leaving their group for a moment.
  cSirf_->setAutoExclusive(false);
  cSirf_->setChecked(sirfChip);
  cSirf_->setAutoExclusive(true);
  PNavigon_Click();
}

void GPSEmpf::SOptimal_Click() {
  befehl(149, 5, [this] {
    // `probeBeenden` enables this button in binary mode only, so the frames are normally built
    // afresh here.
    if (sirfBinaer_) befehlspuffer_ = ReceiverCommands::sirfOptimalSettings();
    schreiben(befehlspuffer_);
  });
}

void GPSEmpf::SColdStart_Click() {
  befehl(146, 5, [this] {
    // Binary mode is asked first and outweighs the chip option; the last branch speaks NMEA.
    if (sirfBinaer_) {
      befehlspuffer_ = ReceiverCommands::sirfFrame(ReceiverCommands::sirfColdStartPayload());
      schreiben(befehlspuffer_);
    } else if (cUblox_->isChecked()) {
      schreiben(ReceiverCommands::ubxColdStart());
    } else {
      for (const QByteArray& satz : ReceiverCommands::psrfColdStartOutputs()) schreiben(satz);
      pause(500);
      schreiben(ReceiverCommands::psrfColdStartPosition(teile_.einstellungen.wert(kBaudWert)));
    }
  });
}

void GPSEmpf::SFactory_Click() {
  befehl(147, 10, [this] {
    befehlspuffer_ = ReceiverCommands::sirfFrame(ReceiverCommands::sirfFactoryResetPayload());
    schreiben(befehlspuffer_);
    sFactory_->hide();
  });
}

void GPSEmpf::SWEGNOS_Click() {
  // Without a countdown the probe starts right after sending. The first frame is the same for both
  // states of the box, the second carries the new state. The line end is added on sending and does
  // not enter `befehlspuffer_`.
  befehl(149, 0, [this] {
    schreiben(ReceiverCommands::sirfFrame(ReceiverCommands::sirfDgpsSbasPayload()) + kZeilenende);
    QCoreApplication::processEvents();
    pause(250);
    befehlspuffer_ = ReceiverCommands::sirfFrame(ReceiverCommands::sirfDgpsModePayload(sWegnos_->isChecked()));
    schreiben(befehlspuffer_ + kZeilenende);
  });
}

}  // namespace korvian

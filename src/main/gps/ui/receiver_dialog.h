#pragma once

#include "main/gps/receiver/gps_connection_host.h"
#include "main/shell/gps_values/gps_connection_state.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/gps_values/gps_ports.h"
#include "main/gps/receiver/gps_settings.h"
#include "main/gps/receiver/receiver_probe.h"
#include "main/gps/ui/receiver_dialog_prompts.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace korvian {

class TemplateEnvironment;

// The pace of the dialog's probing and waiting; tests run it faster.
struct EmpfaengerTakt {
  int leseMs = 250;    // one look at the port
  int wartenMs = 500;  // one step of a countdown
};

// What the dialog works on; every member outlives it.
struct EmpfaengerDialogTeile {
  const W32Comms& comms;
  GpsPorts& ports;
  GpsVerbindungsStand& stand;      // `GPSPortNr`, `GPSAktiv`, `TMCAktiv`
  GpsEinstellungen& einstellungen;  // values 5, 6 and 211
  const LanguageTexts& texte;       // the language table and the button captions
  const TemplateEnvironment& vorlagen;
  Satellitensysteme& systeme;
  PortSucheFenster& hauptfenster;   // the raw-data label
  EmpfaengerFragen& fragen;
  QString sprachDatei;              // Data/Language/Standard.lng: the baud options' caption
  EmpfaengerTakt takt;
};

// The receiver dialog `GPSEmpf`: probes the GPS port at the possible rates, tells what the
// receiver sends and which programs can use it, and reprograms SiRF and u-blox receivers.
class GPSEmpf : public QDialog {
  Q_OBJECT

 public:
  // Load: the GPS port is set to value 211 and tested; a port that does not open gives a box
  // and `GPSPortNr` 0.
  explicit GPSEmpf(const EmpfaengerDialogTeile& teile, QWidget* parent = nullptr);

  // Activate: the captions from the language table; without a running connection the probe.
  void Activate();
  // The probe at every rate until a receiver was recognised or the user cancelled.
  void GPSInfoSub();
  // A countdown of `zeit` seconds that `Command1` cancels.
  void Warten(int zeit);
  // The version text of a receiver in SiRF binary mode.
  QString SWVersion();
  // "NMEA - GGA+VTG"; the switch "/navigon" presses it without showing the dialog.
  void PNavigon_Click();
  // "/navigon" with "/sirf" (the SiRF chip chosen) or "/ever" (no chip chosen): the choice, then
  // "NMEA - GGA+VTG".
  void GgaVtgFuerChip(bool sirfChip);

  bool Bereit() const { return bereit_; }
  bool SirfBinaer() const { return sirfBinaer_; }

  QLabel* LNMEA() const { return lNmea_; }
  QLabel* LPROG() const { return lProg_; }
  QLabel* LComPort() const { return lComPort_; }
  QPushButton* PNMEASIRF() const { return pNmeaSirf_; }
  QPushButton* PSIRFNMEA() const { return pSirfNmea_; }
  QPushButton* PNavigon() const { return pNavigon_; }
  QPushButton* SOptimal() const { return sOptimal_; }
  QPushButton* SColdStart() const { return sColdStart_; }
  QPushButton* SFactory() const { return sFactory_; }
  QCheckBox* SWEGNOS() const { return sWegnos_; }
  QRadioButton* CSirf() const { return cSirf_; }
  QRadioButton* Cublox() const { return cUblox_; }
  QPushButton* Command1() const { return command1_; }
  // No probe or wait runs: `Command1` closes the window.
  bool bereit() const { return bereit_; }
  // The baud options 4800, 9600, 19200, 38400 and 57600 in this order.
  QRadioButton* Baudoption(int index) const { return baud_.at(static_cast<size_t>(index)); }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* objekt, QEvent* event) override;

 private:
  static constexpr int kBaudWert = 211;      // value setting of the GPS port's rate
  static constexpr int kKnopfAbbrechen = 1;  // button captions
  static constexpr int kKnopfSchliessen = 4;

  void bauen();
  void Load();
  void Command1Click();
  void rateWaehlen(int baud);
  int gewaehlteRate() const;

  // The probe's steps.
  void probeBeginnen();
  EmpfaengerBefund runden();
  bool runde(EmpfaengerBefund& befund);
  // False when nothing was recognised and the user asked to try again.
  bool ergebnisZeigen(const EmpfaengerBefund& befund);
  void probeBeenden();

  // A command: the port opened, its bytes written by `senden`, its text (row `textZeile`) shown,
  // a countdown of `wartenSekunden` (none for 0) and a new probe. A failure shows "Error: " and
  // `fehlerText` (else the command's text) in the caption. `nurSenden` ends after sending.
  void befehl(int textZeile, int wartenSekunden, const std::function<void()>& senden,
              const QString& fehlerText = {}, bool nurSenden = false);
  void schreiben(QByteArrayView daten);
  void pause(int ms);
  void befehleSperren();

  void PNMEASIRF_Click();
  void PSIRFNMEA_Click();
  void SOptimal_Click();
  void SColdStart_Click();
  void SFactory_Click();
  void SWEGNOS_Click();

  QString text(int zeile, int spalte = kTextColumn) const;
  QString portText() const;

  EmpfaengerDialogTeile teile_;
  bool bereit_ = true;
  bool sirfBinaer_ = false;
  int chipTyp_ = 0;
  Satellitensysteme gehoert_;  // the talkers of the probing round
  QByteArray befehlspuffer_;  // the last SiRF command built; sent again by a button that builds none
  QString ubloxText_;
  bool aktiviert_ = false;

  QGroupBox* frame1_ = nullptr;
  QLabel* lNmea_ = nullptr;
  QLabel* lProg_ = nullptr;
  QLabel* lComPort_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QPushButton* pNmeaSirf_ = nullptr;
  QPushButton* pSirfNmea_ = nullptr;
  QPushButton* pNavigon_ = nullptr;
  QPushButton* sOptimal_ = nullptr;
  QPushButton* sColdStart_ = nullptr;
  QCheckBox* sWegnos_ = nullptr;
  std::array<QRadioButton*, 5> baud_{};
  QLabel* label1_ = nullptr;
  QRadioButton* cSirf_ = nullptr;
  QRadioButton* cUblox_ = nullptr;
  QPushButton* sFactory_ = nullptr;
  QPushButton* command1_ = nullptr;
};

}  // namespace korvian

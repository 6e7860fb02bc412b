/*
 * Builds the receiver dialog, tests the GPS port once, then listens on it at one baud rate after
 * another and turns what was heard into labels and enabled buttons. A probe runs from
 * `probeBeginnen` through `runden` and `ergebnisZeigen`, repeats if the user wants another try,
 * and ends in `probeBeenden`. The chosen rate travels through the radio buttons: checking one
 * writes the setting, from which the port is then opened. `bereit_` is false during a probe or
 * countdown, and setting it to true is the request to cancel. This works because the waits run a
 * nested event loop, so handlers can change the dialog's state in the middle of a probe.
 */
#include "main/gps/ui/receiver_dialog.h"

#include "common/files/ini_file.h"
#include "main/gps/receiver/receiver_commands.h"
#include "main/shell/gps_values/tmc_frames.h"
#include "main/gps/ui/dialog_font.h"
#include "main/gps/receiver/whole_write.h"
#include "main/shell/languages/text_templates.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvian {
namespace {

// The index into this table is also the index into `baud_`, so both must keep the same order and
// length.
constexpr std::array<int, 5> kRaten = {4800, 9600, 19200, 38400, 57600};
// The rate of each probing round; round 0 takes the stored one.
constexpr std::array<int, 6> kRundenRaten = {0, 4800, 38400, 9600, 19200, 57600};
// Last index of `kRundenRaten`; it has to follow when a rate is added there.
constexpr int kLetzteRunde = 5;
// A round ends once the count exceeds this. The progress text is 1 + 3 * count, so 32 gives 97%
// and the closing 33rd sentence 100%.
constexpr int kMaxSaetze = 32;
// The test is "at most 70", so a silent round takes 71 looks, about 18 seconds at 250 ms each.
constexpr int kMaxBlicke = 70;
const QString kZeile = QStringLiteral("\r\n");

// Gives for example "4800,n,8,1": rate, no parity, 8 data bits, 1 stop bit. The rate is read back
// as the part before the first comma.
QString baudEinstellung(int baud) { return QString::number(baud) + QStringLiteral(",n,8,1"); }

void ereignisse() { QCoreApplication::processEvents(); }

}  // namespace

GPSEmpf::GPSEmpf(const EmpfaengerDialogTeile& teile, QWidget* parent) : QDialog(parent), teile_(teile) {
  setObjectName(QStringLiteral("GPSEmpf"));
  setWindowTitle(QStringLiteral("GPS-Empfänger"));
  // With CustomizeWindowHint the title bar gets just the parts named here, so it has no close
  // button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  // The widgets must exist before `Load`, which checks a rate button and measures the dialog.
  bauen();
  Load();
}

void GPSEmpf::bauen() {
  frame1_ = new QGroupBox(QStringLiteral("Protokoll Info "), this);
  lNmea_ = new QLabel(QStringLiteral("NMEA"), frame1_);
  lProg_ = new QLabel(QStringLiteral("kompatible Programme"), frame1_);
  lComPort_ = new QLabel(QStringLiteral("COM-Port Einstellung"), frame1_);
  auto* info = new QVBoxLayout(frame1_);
  for (QLabel* label : {lNmea_, lProg_, lComPort_}) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMinimumWidth(280);
    info->addWidget(label);
  }
  lNmea_->setMinimumHeight(150);
  lProg_->setMinimumHeight(110);
  info->addStretch();

  frame2_ = new QGroupBox(QStringLiteral("Umprogrammieren "), this);
  pNmeaSirf_ = new QPushButton(QStringLiteral("NMEA -> SIRF"), frame2_);
  pSirfNmea_ = new QPushButton(QStringLiteral("SIRF -> NMEA"), frame2_);
  pNavigon_ = new QPushButton(QStringLiteral("NMEA - GGA+VTG"), frame2_);
  sOptimal_ = new QPushButton(QStringLiteral("Optimal Settings"), frame2_);
  sColdStart_ = new QPushButton(QStringLiteral("Cold-Start"), frame2_);
  sFactory_ = new QPushButton(QStringLiteral("Factory Reset"), frame2_);
  // Stays hidden until a probe finds nothing and the user declines another try, or until a key is
  // pressed on `command1_` with a modifier held.
  sFactory_->hide();
  sWegnos_ = new QCheckBox(QStringLiteral("WAAS/EGNOS"), frame2_);
  label1_ = new QLabel(QStringLiteral("Nur im SIRF-Mode"), frame2_);
  for (size_t i = 0; i < baud_.size(); ++i) {
    baud_[i] = new QRadioButton(QStringLiteral("BaudRate %1").arg(kRaten[i]), frame2_);
    // `toggled` fires for the button going off as well, so only the one going on stores its rate.
    // It also fires when the program checks a button, and `runden` relies on that to change the
    // port setting.
    connect(baud_[i], &QRadioButton::toggled, this, [this, i](bool an) {
      if (an) teile_.einstellungen.setzeWert(kBaudWert, baudEinstellung(kRaten[i]));
    });
  }
  // The chip options are a group of their own, apart from the rates.
  auto* chip = new QWidget(frame2_);
  cSirf_ = new QRadioButton(QStringLiteral("SIRF-Chip"), chip);
  cUblox_ = new QRadioButton(QStringLiteral("u-blox-Chip"), chip);
  cSirf_->setChecked(true);
  auto* chipZeile = new QHBoxLayout(chip);
  chipZeile->setContentsMargins(0, 0, 0, 0);
  chipZeile->addWidget(cSirf_);
  chipZeile->addWidget(cUblox_);
  auto* raten = new QWidget(frame2_);
  auto* ratenSpalte = new QVBoxLayout(raten);
  ratenSpalte->setContentsMargins(0, 0, 0, 0);
  ratenSpalte->addWidget(label1_);
  for (QRadioButton* option : baud_) ratenSpalte->addWidget(option);

  auto* befehle = new QGridLayout(frame2_);
  befehle->addWidget(pNmeaSirf_, 0, 0);
  befehle->addWidget(pSirfNmea_, 1, 0);
  befehle->addWidget(pNavigon_, 2, 0);
  befehle->addWidget(sOptimal_, 3, 0);
  befehle->addWidget(sColdStart_, 4, 0);
  befehle->addWidget(sFactory_, 5, 0);
  befehle->addWidget(sWegnos_, 6, 0);
  befehle->addWidget(raten, 0, 1, 6, 1, Qt::AlignTop);
  befehle->addWidget(chip, 6, 1);
  befehle->setRowStretch(7, 1);

  command1_ = new QPushButton(QStringLiteral("&Abbrechen"), this);
  command1_->setDefault(true);
  command1_->installEventFilter(this);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(command1_);
  auto* oben = new QHBoxLayout;
  oben->addWidget(frame1_, 1);
  oben->addWidget(frame2_);
  auto* spalte = new QVBoxLayout(this);
  spalte->addLayout(oben);
  spalte->addLayout(knoepfe);
  // Ties the dialog to its layout's size hint, so it resizes with the label texts and the user
  // cannot resize it.
  spalte->setSizeConstraint(QLayout::SetFixedSize);

  connect(command1_, &QPushButton::clicked, this, &GPSEmpf::Command1Click);
  connect(pNmeaSirf_, &QPushButton::clicked, this, &GPSEmpf::PNMEASIRF_Click);
  connect(pSirfNmea_, &QPushButton::clicked, this, &GPSEmpf::PSIRFNMEA_Click);
  connect(pNavigon_, &QPushButton::clicked, this, &GPSEmpf::PNavigon_Click);
  connect(sOptimal_, &QPushButton::clicked, this, &GPSEmpf::SOptimal_Click);
  connect(sColdStart_, &QPushButton::clicked, this, &GPSEmpf::SColdStart_Click);
  connect(sFactory_, &QPushButton::clicked, this, &GPSEmpf::SFactory_Click);
  // `clicked` comes from the user's action and not from `setChecked`, so a tick set by the program
  // sends no command to the receiver.
  connect(sWegnos_, &QCheckBox::clicked, this, &GPSEmpf::SWEGNOS_Click);
  // The toggled signals also run when the probe picks the chip, so the buttons follow the chip
  // whoever chose it.
  connect(cUblox_, &QRadioButton::toggled, this, [this](bool an) {
    if (!an) return;
    pNavigon_->setEnabled(false);
    pNmeaSirf_->setEnabled(false);
  });
  connect(cSirf_, &QRadioButton::toggled, this, [this](bool an) {
    if (!an) return;
    pNmeaSirf_->setEnabled(true);
    pNavigon_->setEnabled(true);
  });
}

void GPSEmpf::Load() {
  setFont(dialogSchrift(font(), teile_.einstellungen.wert(5), teile_.einstellungen.wert(6)));
  // A stored "9600,n,8,1" checks the 9600 option. A rate outside the table checks none and leaves
  // the setting as it is.
  rateWaehlen(teile_.einstellungen.wert(kBaudWert).section(QLatin1Char(','), 0, 0).toInt());
  adjustSize();
  // Comes after `adjustSize`, since centring needs the final size. A minimised main window gives
  // no useful position and is skipped.
  if (QWidget* haupt = parentWidget(); haupt != nullptr && !haupt->isMinimized()) {
    move(haupt->geometry().center() - rect().center());
  }

  ComPortRec& port = teile_.ports.GPSPort;
  // An open port would keep its old rate, so it is closed before the stored setting is applied.
  if (port.Offen) teile_.comms.ComSchliessen(port);
  port.Einstellung = teile_.einstellungen.wert(kBaudWert);
  const int nummer = teile_.stand.GPSPortNr;
  // Numbers above 80 are reduced by 80: 83 opens port 3, while 80 stays 80. A successful probe
  // later stores the reduced number in `GPSPortNr`.
  port.PortNr = static_cast<qint16>(nummer > 80 ? nummer - 80 : nummer);
  teile_.comms.ComOeffnen(port);
  if (!port.Offen) {
    teile_.fragen.fehler(text(114, kMessageColumn), text(115, kMessageColumn));
    teile_.stand.GPSPortNr = 0;
  }
  // This was only a test; the probe opens the port itself in each round.
  teile_.comms.ComSchliessen(port);
}

void GPSEmpf::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!aktiviert_) {
    aktiviert_ = true;
    // Showing again does not probe again. The zero timer lets the show event finish first, since
    // the probe would otherwise run inside it.
    QTimer::singleShot(0, this, &GPSEmpf::Activate);
  }
}

void GPSEmpf::Activate() {
  setWindowTitle(text(120));
  frame1_->setTitle(text(121));
  frame2_->setTitle(text(122));
  label1_->setText(text(123));
  cSirf_->setText(text(124));
  const QString baud = SystemAPI::Zeilenumbrueche(
      SystemAPI::INILesen(teile_.sprachDatei, QStringLiteral("Options_Values"), QString::number(kBaudWert)));
  for (size_t i = 0; i < baud_.size(); ++i) baud_[i]->setText(baud + QLatin1Char(' ') + QString::number(kRaten[i]));
  if (!teile_.stand.GPSAktiv) GPSInfoSub();
}

// ---- Probe ----

void GPSEmpf::GPSInfoSub() {
  // A false result means the user wants another try, which starts again from a reset state. The
  // closing steps run once, after the last pass.
  for (;;) {
    probeBeginnen();
    if (ergebnisZeigen(runden())) break;
  }
  probeBeenden();
}

void GPSEmpf::probeBeginnen() {
  // From here on `Command1`, Escape and a close request cancel instead of closing.
  bereit_ = false;
  command1_->setText(teile_.texte.ButtonTexte[kKnopfAbbrechen]);
  lComPort_->setText(text(130));
  lProg_->setText(text(131) + kZeile);
  befehleSperren();
  sFactory_->hide();
  sFactory_->setEnabled(false);
  sirfBinaer_ = false;
  // Lets the new captions appear before the port is opened.
  ereignisse();
}

EmpfaengerBefund GPSEmpf::runden() {
  EmpfaengerBefund befund;
  // Round 0 probes the stored rate, unless that is 4800, the rate of round 1.
  const int ersteRunde = teile_.einstellungen.wert(kBaudWert) == baudEinstellung(4800) ? 1 : 0;
  const int gespeicherteRate = teile_.einstellungen.wert(kBaudWert).section(QLatin1Char(','), 0, 0).toInt();
  for (int r = ersteRunde; r <= kLetzteRunde; ++r) {
    // Checking the option stores the rate, so this has to come before the setting is copied to the
    // port. With 9600 stored the order is 9600, 4800, 38400, 9600, 19200, 57600; the first hit
    // ends it and leaves its rate in the setting.
    rateWaehlen(r == 0 ? gespeicherteRate : kRundenRaten[static_cast<size_t>(r)]);
    ComPortRec& port = teile_.ports.GPSPort;
    port.Einstellung = teile_.einstellungen.wert(kBaudWert);
    if (port.Offen) teile_.comms.ComSchliessen(port);
    teile_.comms.ComOeffnen(port);
    schreiben(ReceiverCommands::ubxSoftwareReset());
    // Each round starts empty, so that bytes misread at a wrong rate do not count at the next one.
    befund = {};
    gehoert_ = {};
    teile_.stand.TMCAktiv = false;
    if (!runde(befund)) break;
    if (befund.art == 5 || !befund.liste.isEmpty()) break;
  }
  return befund;
}

bool GPSEmpf::runde(EmpfaengerBefund& befund) {
  // Collects the bytes of the whole round, as a sentence may be split between two looks.
  QByteArray puffer;
  int blicke = 0;
  do {
    schreiben(TmcFrames::stop());
    puffer += teile_.comms.ComLesen(teile_.ports.GPSPort);
    ereignisse();
    // A dot every tenth look shows that the probe is alive while nothing is recognised.
    if (++blicke % 10 == 0) lComPort_->setText(lComPort_->text() + QLatin1Char('.'));
    // The flag was turned on by a handler that ran in `ereignisse` or in the pause of the look
    // before. What has been recognised so far still goes to `ergebnisZeigen`.
    if (bereit_) return false;
    pause(teile_.takt.leseMs);
    if (puffer.size() > 60 && befund.auswerten(puffer, gehoert_)) {
      lComPort_->setText(text(130) + QString::number(1 + 3 * befund.saetze) + QLatin1Char('%'));
    }
    if (befund.tmcEmpfaenger) teile_.stand.TMCAktiv = true;
    // The first u-blox text is kept for the life of the dialog, and later probes leave it and the
    // chip type alone. Checking the option also disables the two buttons its handler names.
    if (befund.ublox() && ubloxText_.isEmpty()) {
      ubloxText_ = befund.ubloxText;
      chipTyp_ = 2;
      cUblox_->setChecked(true);
    }
  } while (befund.art != 5 && befund.saetze <= kMaxSaetze && blicke <= kMaxBlicke);
  return true;
}

bool GPSEmpf::ergebnisZeigen(const EmpfaengerBefund& befund) {
  const ComPortRec& port = teile_.ports.GPSPort;
  // Kind 5 is a receiver in SiRF binary mode. The version query needs the port, which is still
  // open from the round and is closed in `probeBeenden`.
  if (befund.art == 5) {
    lNmea_->setText(text(132) + kZeile + QStringLiteral("SW-Version: ") + SWVersion());
    sirfBinaer_ = true;
    teile_.stand.GPSPortNr = port.PortNr;
    lComPort_->setText(portText());
    return true;
  }
  if (befund.liste.isEmpty()) {
    teile_.comms.ComSchliessen(teile_.ports.GPSPort);
    lNmea_->setText(text(134));
    teile_.stand.GPSPortNr = 0;
    // OK waits two seconds and has `GPSInfoSub` probe again.
    if (teile_.fragen.okAbbrechen(text(107, kMessageColumn), text(120, kMessageColumn))) {
      for (int i = 0; i < 2; ++i) {
        pause(1000);
        ereignisse();
      }
      return false;
    }
    // With port number 0 `probeBeenden` enables nothing, so the two mode switches are enabled here
    // for a receiver that could not be recognised.
    pNmeaSirf_->setEnabled(true);
    pSirfNmea_->setEnabled(true);
    sFactory_->show();
    return true;
  }

  teile_.stand.GPSPortNr = port.PortNr;
  // The systems of the receiver at hand, not those an earlier drive left in the flags.
  teile_.systeme = gehoert_;
  const Satellitensysteme& s = gehoert_;
  QString nmea = text(135) + kZeile + befund.liste + kZeile + kZeile + QStringLiteral("Sat-System: ") + kZeile;
  if (s.SystemGPS) nmea += QStringLiteral("GPS ");
  if (s.SystemGLONASS) nmea += QStringLiteral("GLONASS ");
  if (s.SystemGalileo) nmea += QStringLiteral("Galileo ");
  if (s.SystemBeiDou) nmea += QStringLiteral("BeiDou ");
  if (befund.art == 10) nmea += kZeile + kZeile + text(136);
  // A TMC receiver takes precedence: its note replaces the u-blox text, and the chip options stay
  // as they are.
  if (teile_.stand.TMCAktiv) {
    nmea += kZeile + kZeile + text(137);
  } else if (chipTyp_ == 2) {
    cUblox_->setChecked(true);
    cSirf_->setEnabled(false);
    nmea += kZeile + kZeile + ubloxText_;
  }
  lNmea_->setText(nmea);
  lComPort_->setText(portText());

  QString programme = text(131) + kZeile;
  if (teile_.stand.TMCAktiv) programme += text(138) + kZeile;
  // GGA with VTG lists all five programs, GGA with RMC or VTG alone the last four, RMC alone none.
  if (befund.gesehen("GGA") && befund.gesehen("VTG")) programme += QStringLiteral(" Navigon") + kZeile;
  if ((befund.gesehen("GGA") && befund.gesehen("RMC")) || befund.gesehen("VTG")) {
    for (const char* name : {" Mapfactor", " Map+Guide", " RC-Win", " Navigator"}) {
      programme += QLatin1String(name) + kZeile;
    }
  }
  lProg_->setText(programme);
  return true;
}

void GPSEmpf::probeBeenden() {
  teile_.comms.ComSchliessen(teile_.ports.GPSPort);
  command1_->setText(teile_.texte.ButtonTexte[kKnopfSchliessen]);
  // The number is above 0 only after a recognised receiver. The buttons then depend on the chip
  // option and, for SiRF, on the mode: six in binary mode, four in NMEA mode; u-blox gets the cold
  // start alone.
  if (teile_.stand.GPSPortNr > 0) {
    QList<QWidget*> frei;
    if (cSirf_->isChecked() && sirfBinaer_) {
      frei = {pSirfNmea_, sOptimal_, pNavigon_, sWegnos_, sColdStart_, sFactory_};
    } else if (cSirf_->isChecked()) {
      frei = {pNmeaSirf_, pNavigon_, sColdStart_, sFactory_};
    } else if (cUblox_->isChecked()) {
      frei = {sColdStart_};
    }
    for (QWidget* knopf : frei) knopf->setEnabled(true);
  }
  // Comes last, as it hands `Command1` back its meaning of closing the window.
  bereit_ = true;
}

QString GPSEmpf::SWVersion() {
  const QByteArray abfrage = ReceiverCommands::sirfFrame(ReceiverCommands::sirfPollVersionPayload());
  schreiben(abfrage);
  QByteArray gesammelt;
  // Waits up to 16 looks, 4 seconds at 250 ms, and repeats the query at looks 5, 10 and 15. The
  // answers are joined because a frame may arrive in pieces.
  for (int versuch = 1; versuch <= 16; ++versuch) {
    pause(teile_.takt.leseMs);
    ereignisse();
    if (versuch % 5 == 0) schreiben(abfrage);
    gesammelt += teile_.comms.ComLesen(teile_.ports.GPSPort);
    if (!ReceiverCommands::sirfVersionText(gesammelt).isEmpty()) break;
  }
  QByteArray version = ReceiverCommands::sirfVersionText(gesammelt);
  if (version.isEmpty()) return text(139);
  while (version.endsWith('\0')) version.chop(1);
  return QString::fromLatin1(version);
}

// ---- Cancel and close ----

void GPSEmpf::Command1Click() {
  // During a probe or countdown this merely raises the flag; the running loop sees it at its next
  // check and winds down by itself.
  if (bereit_) {
    accept();
  } else {
    bereit_ = true;
  }
}

void GPSEmpf::keyPressEvent(QKeyEvent* event) {
  // QDialog would hide the window on Escape even in the middle of a probe, so the key takes the
  // same path as the button.
  if (event->key() == Qt::Key_Escape) {
    Command1Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window closes only when no probe or wait runs; closing meanwhile cancels it.
void GPSEmpf::closeEvent(QCloseEvent* event) {
  if (!bereit_) {
    bereit_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// A key pressed on `Command1` with Shift, Ctrl or Alt held shows "Factory Reset".
bool GPSEmpf::eventFilter(QObject* objekt, QEvent* event) {
  if (objekt == command1_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier |
                                                                Qt::AltModifier)) {
    sFactory_->show();
  }
  // The filter only watches: the key press still reaches the button.
  return QDialog::eventFilter(objekt, event);
}

// ---- Helpers ----

void GPSEmpf::rateWaehlen(int baud) {
  // Works through the `toggled` handler, which stores the rate. An unknown rate, or one already
  // checked, changes nothing.
  for (size_t i = 0; i < kRaten.size(); ++i) {
    if (kRaten[i] == baud) baud_[i]->setChecked(true);
  }
}

int GPSEmpf::gewaehlteRate() const {
  for (size_t i = 0; i < kRaten.size(); ++i) {
    if (baud_[i]->isChecked()) return kRaten[i];
  }
  // No option is checked when the stored rate is not in the table.
  return 0;
}

void GPSEmpf::schreiben(QByteArrayView daten) { ganzSchreiben(teile_.comms, teile_.ports.GPSPort, daten); }

// Waits with the events running, so that `Command1` and the port's neighbours keep working.
void GPSEmpf::pause(int ms) {
  // Handlers run in here, so a caller must expect changed members, `bereit_` above all, when this
  // returns.
  QEventLoop schleife;
  QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
  schleife.exec();
}

void GPSEmpf::befehleSperren() {
  // Since events run during waits, an enabled button could start a second command inside the
  // running one. `sFactory_` is not in the list; `probeBeginnen` disables it separately.
  for (QWidget* knopf : QList<QWidget*>{pNavigon_, sWegnos_, pNmeaSirf_, pSirfNmea_, sColdStart_, sOptimal_}) {
    knopf->setEnabled(false);
  }
}

QString GPSEmpf::text(int zeile, int spalte) const { return teile_.texte.text(zeile, spalte); }

QString GPSEmpf::portText() const {
  return SystemAPI::TextVorlage(teile_.vorlagen, text(133), QString::number(teile_.ports.GPSPort.PortNr),
                                teile_.einstellungen.wert(kBaudWert));
}

}  // namespace korvian

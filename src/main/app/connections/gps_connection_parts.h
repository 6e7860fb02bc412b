#pragma once

#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/receiver/gps_connection.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/shell/main_window/program_template_environment.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace korvian {

class EmpfaengerFragen;
class GPSWindow;
class NmeaPuffer;
class NoticeChannel;
class SatzAusgaben;
class SingleInstance;
class TmcSenderSuche;
class VerkehrsSender;
struct AblaufTaktLage;
struct EmpfaengerDialogTeile;

// The traffic decoding as the connection and the loop reach it.
class GpsVerkehr {
 public:
  virtual ~GpsVerkehr() = default;
  // `TMC_Auswerten(record, 0)`: a receiver record cut out of the stream.
  virtual void TMC_Auswerten(const QByteArray& record) = 0;
  // The station table the connection sets up when the port opens.
  virtual VerkehrsSender& sender() = 0;
  // The receiver's station search, one step per call of the loop.
  virtual TmcSenderSuche& senderSuche() = 0;
  // `InternetTMCStatus`: the replay index of the internet traffic file in the traffic state.
  virtual int& InternetTMCStatus() = 0;
};

// The mini POI window as the loop reaches it: whether it is shown, and its distance label.
class MiniPoiFenster {
 public:
  virtual ~MiniPoiFenster() = default;
  virtual bool gezeigt() const = 0;
  virtual void WarnEntf(const QString& text) = 0;
};

// The GPS connection and loop in the program: the main window seen through the connection's
// window interface, its neighbours, the menus' dispatchers, the reading timer's and the loop
// timer's ticks and the instrument display. The loop's shared values are the window's program
// values (`ProgramValues::gps`).
class GpsConnectionParts {
 public:
  GpsConnectionParts(GPSWindow& window, const SingleInstance* instance, const ClockShift& zeit);
  ~GpsConnectionParts();
  GpsConnectionParts(const GpsConnectionParts&) = delete;
  GpsConnectionParts& operator=(const GpsConnectionParts&) = delete;

  // Connects the GPS, recording and Extras menus, the day distance label and the ticks of
  // `CommTimer` and `AblaufTimer`.
  void connectMenus();
  // The notices whose info text the loop timer's tick shows.
  void setNotices(NoticeChannel* notices) { notices_ = notices; }
  // Sets the PC clock at the first fix (check 209).
  void setClockSetter(SystemClockSetter* uhr) { uhr_ = uhr; }
  // `GPS_Tracking(ForceUpload, ForceDownload)` of live tracking, for the loop and the menus.
  std::function<void(bool, bool)> GPS_Tracking;
  void trackingSenden(bool senden, bool stumm) {
    if (GPS_Tracking) GPS_Tracking(senden, stumm);
  }
  // The loop's per-sentence outputs (the forwarding buffers) and the notices.
  SatzAusgaben& ausgaben();
  NoticeChannel* notices() const { return notices_; }
  // The loop's NMEA input buffer (`NMEAPuffer`), which a navigator owning the receiver fills.
  NmeaPuffer& nmeaPuffer();
  // The traffic decoding; before it is set, records and the station table are stand-ins.
  void setVerkehr(GpsVerkehr* verkehr);
  GpsVerkehr* verkehr() const { return verkehr_; }
  // The mini POI window, while the program has one.
  void setMiniPoiFenster(MiniPoiFenster* fenster) { miniPoi_ = fenster; }
  bool miniPoiGezeigt() const { return miniPoi_ != nullptr && miniPoi_->gezeigt(); }
  // The instrument display has shown data since the port opened.
  bool anzeigeGezeigt();
  // The language was switched: the instrument lines that show a value and the navigation labels
  // take its texts.
  void anzeigeSpracheNeu();
  // Records the housekeeping hands to the virtual port with the next read (`TMCEingabe`).
  void TMCEingabeAnhaengen(const QByteArray& saetze);
  // The media players' song title ("" none), and their wave volume reference taken at a new
  // connection.
  std::function<QString()> playerTitel;
  std::function<void()> lautstaerkeReferenzMerken;
  // Draws the instrument window's labels into its picture (`GDIZeichnen`).
  std::function<void()> labelsZeichnen;

  // The location service released (the program's end).
  void standortdienstFreigeben();
  // The ports were closed under the running loop (suspend): nothing received stays shown.
  void empfangUnterbrochen();

  void MGPS_Click(int index);
  // `Ablauf`: starts the loop, or with a display order refreshes once.
  void Ablauf();
  void MLOG_Click(int index);
  void MExtra_Click(int index);
  bool ComPortAuto();
  bool logRecording() const;
  // Positions come: the receiver is received and has a fix. Without them nothing of a route
  // (its instructions, remaining distance and arrival) is shown or said as current.
  bool positionKommt() const;
  // Positions began or ceased to come, told in the same call that shows it in the main window's
  // navigation labels: by the loop's tick, a disconnect, the loop's end and a suspend.
  std::function<void()> positionGewechselt;

  // What the settings menu needs of the connection: the GPS port checked and left closed, the
  // pair's driver values read again (the navigation program's side), the port search's finding
  // for a port, the splitter input in use and the splitter the loop brings up.
  void ComCheck();
  int VirtuellePorts();
  int PortStatus(int portNr);
  int XPortNr();
  void setXPortNr(int port);
  SplitterAufbau& splitter();
  // The virtual pair the loop brings up, which the pair's dialog sets up.
  PortpaarAufbau& portpaar();
  // The settings menu's receiver dialog over this connection.
  void GPSEmpfZeigen();
  // The start switch "/navigon": the receiver dialog, not shown, switches the receiver to GGA and
  // VTG for the chip family.
  void GgaVtgFuerChip(bool sirfChip);

  // The timers' ticks (`CommTimer_Timer`, `AblaufTimer_Timer`).
  void CommTimer_Timer();
  void AblaufTimer_Timer();
  // The playback speed (`WiedergabeFaktor`, held to 0..20); the key rules set it for the arrow
  // keys.
  void setWiedergabeFaktor(int faktor);
  int wiedergabeFaktor();

  NmeaAuswertung& auswertung() { return auswertung_; }
  GpsFix& fix() { return auswertung_.fix; }
  const GpsFix& fix() const { return auswertung_.fix; }

 private:
  struct Parts;
  // The parts need the port access, which the start-up makes; they are made at first use.
  Parts& parts();
  void wire(Parts& p);
  EmpfaengerDialogTeile empfaengerDialogTeile(Parts& p, EmpfaengerFragen& fragen);
  void verbindeVerkehr(Parts& p);
  void programmWerte(Parts& p) const;
  // What the loop's tick reads besides the loop.
  AblaufTaktLage taktLage(Parts& p);
  // The navigation labels filled again (`naviLabels` of the loop's tick), then a change of
  // `positionKommt` told.
  void naviLabels(Parts& p);
  void positionWechselMelden();
  template <typename Call>
  void run(Call call);

  GPSWindow& window_;
  const SingleInstance* instance_;
  NmeaAuswertung auswertung_;
  ProgramTemplateEnvironment vorlagen_;
  NoticeChannel* notices_ = nullptr;
  SystemClockSetter* uhr_ = nullptr;
  GpsVerkehr* verkehr_ = nullptr;
  MiniPoiFenster* miniPoi_ = nullptr;
  std::unique_ptr<Parts> parts_;
  bool positionGemeldet_ = false;  // `positionKommt` as last told
  // The context of the connections to the window's timers and controls: they end with these
  // parts, while the window may still process events.
  QObject verbindungen_;
};

}  // namespace korvian

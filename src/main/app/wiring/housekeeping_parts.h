#pragma once

#include "common/run/step_runner.h"
#include "main/app/housekeeping/day_night.h"
#include "main/app/housekeeping/housekeeping_tick.h"
#include "main/app/housekeeping/live_tracking.h"
#include "main/app/housekeeping/navigation_watch.h"
#include "main/app/housekeeping/poi_warnings.h"
#include "main/app/housekeeping/station_records.h"
#include "main/app/housekeeping/traffic_cycle.h"
#include "main/app/housekeeping/traffic_download.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/notices/notice_sink.h"
#include "main/traffic/window/tmc_bilder.h"

#include <functional>
#include <memory>
#include <optional>

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class InternetParts;
class MeldungsListe;
class TrafficWindowParts;
struct VerkehrsZustand;

// The housekeeping in the program: the tick of `SplitterTimer`, live tracking on `WorkTimer`
// and the parts they run, over the main window, the GPS loop, the traffic table and the
// transfers; the tray, the traffic window, the POI store, the window services and the players
// are the program's neighbours.
class HousekeepingParts final : private HaushaltFenster,
                                private HaushaltAufgaben,
                                private TagNachtFenster,
                                private PoiWarnDienste,
                                private TrackingFenster,
                                private NaviWatchDienste,
                                private VerkehrsFenster,
                                private NoticeSink {
 public:
  // What the program's other parts do for the housekeeping.
  struct Nachbarn {
    std::function<void()> GDIZeichnen;
    std::function<void()> positionsLink;
    std::function<void(int)> MPOI_Click;
    std::function<void()> POIAnzeige;  // the POIs near the position into the message table
    std::function<void(int)> SoundVol;
    // The media players: their windows looked for by title, the wave volume kept as target.
    std::function<void()> playerFensterSuchen;
    std::function<void()> sollautstaerkeMerken;
    // The dimming window: unload, enable its timer (ticked twice at once when `sofort`), warn.
    std::function<void()> abdunklungEntladen;
    std::function<void(bool sofort)> dunkelStarten;
    std::function<void(const QString&, const QString&)> WarnShow;
    // The touch form as program symbol in front of another program's window.
    std::function<void()> symbolVorne;
    // The kind of the running navigation program (`SystemAPI.NaviFensterSuchen`), and the
    // message link's `MsgHookProc.NaviSenden`.
    std::function<int()> NaviFensterSuchen;
    std::function<void(int)> NaviSenden;
    // The tray icon takes the picture and caption again.
    std::function<void()> trayAktualisieren;
    // The alternative design is loaded and the touch bar was minimized with its own button.
    std::function<bool()> vordergrundNoetig;
    // The box of the POI store's last query (north, south, east, west).
    std::function<std::array<double, 4>()> POIBereich;
    std::function<void(const QString&)> tonSpielen;
    // The orderly program end of the main menu.
    std::function<void()> programmBeenden;
  };

  HousekeepingParts(GPSWindow& window, GpsConnectionParts& gps, MeldungsListe& meldungen, VerkehrsZustand& verkehr,
                    InternetParts& internet, Nachbarn nachbarn);
  ~HousekeepingParts() override;

  // The traffic window the tick refreshes (its caption, logo and speed line).
  void setTrafficWindow(TrafficWindowParts* fenster) { verkehrsfenster_ = fenster; }
  // Connects the ticks of `SplitterTimer` and `WorkTimer`.
  void connectTimers();
  void Tick();
  void GPS_Tracking(bool ForceUpload, bool ForceDownload);
  // The emulated receiver records go out again and a linked navigation program is announced
  // again (the key "I").
  void senderErneutAnkuendigen();
  // The station search tuned another station: its records go out once more.
  void senderGewechselt();
  // After an outage a linked navigation program is announced anew.
  void naviTypVergessen();
  // The emulated receiver records' announcement state.
  SenderSaetze& stationRecords();

 private:
  struct Teile;
  Teile& teile();
  TrackingLage trackingLage() const;

  // HaushaltFenster
  HaushaltLage lage() const override;
  void GDIZeichnen() override { nachbarn_.GDIZeichnen(); }
  void trayBild(int bild) override;
  bool minimiert() const override;
  void trayAktualisieren() override;
  bool symbolVorneAn() const override;
  void symbolVorne() override;
  bool vordergrundNoetig() const override { return nachbarn_.vordergrundNoetig(); }
  void imVordergrundHalten() override;
  bool hinweiseWarten() const override;
  void playerFensterSuchen() override;
  void ankunftszeit() override;
  int positionsLinkIntervall() const override;
  void positionsLink() override { nachbarn_.positionsLink(); }
  QByteArray& TMCEmulPuffer() override;
  QByteArray SplitterBlock() const override;
  bool virtPortOffen() const override;
  bool splitterOffen() const override;
  void virtPortSchreiben(const QByteArray& daten) override;
  void splitterSchreiben(const QByteArray& daten) override;
  void debug(const QString& zeile) override;

  // HaushaltAufgaben
  void naviWatch(int S) override;
  void senderSaetze(int S) override;
  void verkehr(int S) override;
  void tagNacht(int S) override;
  void poiWarnungen(int S) override;

  // TagNachtFenster
  void abdunklungEntladen() override;
  void dunkelStarten(bool sofortDunkel) override;
  bool nachtDesignGeladen() const override;
  void MOber_Click(int index) override;

  // PoiWarnDienste
  void POIAnzeige() override;
  std::array<double, 4> POIBereich() const override { return nachbarn_.POIBereich(); }
  void TMC_sortieren() override;
  void WarnShow(const QString& BildFile, const QString& MeldText) override;
  void tonSpielen(const QString& datei) override;

  // TrackingFenster
  bool trackingAktiv() const override;
  bool InternetVerbunden() override;
  void pause(int ms) override;
  QString trackingServer() const override;

  // NaviWatchDienste
  int NaviFensterSuchen() override;
  int InternetTMCStatus() const override;
  void InternetTMCLesen() override;
  void NaviSenden(int modus) override;
  void SoundVol(int prozent) override { nachbarn_.SoundVol(prozent); }
  void sollautstaerkeMerken() override;
  void programmBeenden() override;
  bool miniPoiGezeigt() const override;
  void MPOI_Click(int index) override { nachbarn_.MPOI_Click(index); }

  // VerkehrsFenster
  void TMC_Meld_aktualisieren(int index) override;
  void TMC_Auswerten(const QByteArray& satz) override;
  void TMC_Meldungen_anzeigen() override;
  bool sichtbar() const override;
  bool picListLeer() const override;
  QString titel() const override;
  void setzeTitel(const QString& titel) override;
  void keineMeldungen() override;
  void radioLogo(const QString& datei) override;
  void command8Titel(const QString& titel) override;
  void geschwindigkeitsZeile(bool ohneFix) override;
  void tmcEingabe(const QByteArray& saetze) override;

  // NoticeSink
  void Hinweis(const QString& text, int category, bool withSound, int seconds) override;

  GPSWindow& window_;
  GpsConnectionParts& gps_;
  MeldungsListe& meldungen_;
  VerkehrsZustand& verkehr_;
  InternetParts& internet_;
  Nachbarn nachbarn_;
  TrafficWindowParts* verkehrsfenster_ = nullptr;
  // `TIconList`, loaded at the first frame.
  std::optional<TrayBilder> trayBilder_;
  ProgramTemplateEnvironment vorlagen_;
  StepRunner schritte_;
  std::unique_ptr<Teile> teile_;
};

}  // namespace korvian

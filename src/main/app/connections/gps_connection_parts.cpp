/*
 * Joins the GPS connection, the evaluation loop, the instrument display and their outputs to the
 * main window. These objects are built together at first use and then wired with callbacks that
 * refer to one another, so they live and end as one group. Menu clicks come in through the
 * connection, while one timer drives the port reader and another the loop's tick, and reader and
 * loop share one NMEA buffer. Program values and settings are copied in before the work that reads
 * them. The clock setter and the notices must be set before the first use, because the wiring
 * copies their pointers.
 */
#include "main/app/connections/gps_connection_parts.h"

#include "main/app/connections/gps_window_host.h"

#include "common/run/debug_log.h"
#include "common/run/pause.h"
#include "download/maker_addresses.h"
#include "main/app/connections/stand_in.h"
#include "main/gps/loop/gps_loop_control.h"
#include "main/gps/logs/playback_pacing.h"
#include "main/gps/receiver/port_reading.h"
#include "main/gps/loop/sentence_outputs.h"
#include "main/gps/statistics/statistics_values.h"
#include "main/gps/statistics/trip_statistics.h"
#include "main/gps/ui/display_block.h"
#include "main/gps/ui/log_evaluation_window.h"
#include "main/gps/ui/receiver_dialog.h"
#include "main/gps/ui/receiver_dialog_opening.h"
#include "main/gps/ui/receiver_dialog_prompts.h"
#include "main/gps/ui/statistics_window.h"
#include "main/shell/gps_values/virtual_ports.h"
#include "main/shell/player/command_text.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/loop_tick.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/notices/window_prompts.h"
#include "platform/session/program_start.h"
#include "platform/session/single_instance.h"
#include "tracks/track_point.h"

#include <QCoreApplication>

#include <algorithm>

namespace korvian {
namespace {

// The loop's step hook and the trace of the sentence outputs both end here. Outside debug mode the
// line is dropped.
void debugZeile(const QString& zeile) {
  const DebugLog& log = programDebugLog();
  if (log.DebugModus()) log.DebugAusgabe(QString(), zeile);
}


// The neighbours of the connection: the display hooks, the statistics and log evaluation
// windows and the traffic decoding once it is set.
class Neighbours final : public GpsAnzeigeHaken, public VerkehrsSender, public GpsVerbindungsDienste {
 public:
  // The fix, the display and the statistics are held by reference and must outlive this object.
  // The instance pointer may be null, which counts as no other instance running.
  Neighbours(const SingleInstance* instance, GpsFix& fix, GpsAnzeigeblock& anzeige, Tagesstatistik& statistik)
      : instance_(instance), fix_(fix), anzeige_(anzeige), statistik_(statistik) {}

  void verbindungBeginnt() override { anzeige_.verbindungBeginnt(); }
  void schleifeBeginnt() override {
    // The fix is shared and still holds the values of the previous run, so speed and height go
    // back to 0 and the statistics close their running count before the new loop delivers
    // anything.
    anzeige_.portGeoeffnet();
    fix_.Geschwindigkeit = 0;
    fix_.Hoehe = 0;
    statistik_.zaehllaufBeenden();
  }
  void gpsTempoNull() override {
    fix_.Geschwindigkeit = 0;
    // The display is told before the labels are filled, because the label state is derived from
    // positionKommt, which asks the display whether it is without reception.
    anzeige_.getrennt();
    // The loop's tick, which fills the navigation labels, stands still from now on.
    if (naviLabels) naviLabels();
  }

  void fuerWiedergabe() override {
    if (verkehr != nullptr) verkehr->sender().fuerWiedergabe();
  }
  // Without a traffic decoding no station table is ever asked for, and the chosen frequency below
  // reads as 0.
  bool tabelleNeuNoetig() const override { return verkehr != nullptr && verkehr->sender().tabelleNeuNoetig(); }
  void tabelleNeu(const std::array<double, 4>& megahertz) override {
    if (verkehr != nullptr) verkehr->sender().tabelleNeu(megahertz);
  }
  double gewaehlteFrequenz() const override { return verkehr != nullptr ? verkehr->sender().gewaehlteFrequenz() : 0; }
  void empfaengerZeit(qint64 tickMs) override {
    if (verkehr != nullptr) verkehr->sender().empfaengerZeit(tickMs);
  }
  void letzterDownload(const QDateTime& zeit) override {
    if (verkehr != nullptr) verkehr->sender().letzterDownload(zeit);
  }

  bool andereInstanzLaeuft() const override { return instance_ != nullptr && instance_->otherInstanceRunning(); }
  void logAuswertenZeigen() override {
    if (logAuswerten) logAuswerten();
  }
  void statistikZeigen(bool vomHauptfenster) override {
    if (statistik) statistik(vomHauptfenster);
  }
  // Called without a test for an empty function, unlike the other hooks here, so wire must have
  // filled it before the connection is used.
  void GPS_Tracking(bool senden, bool stumm) override { tracking(senden, stumm); }
  bool einteilungAendernAktiv() const override { return formatMenu != nullptr && formatMenu->ticked(MenuArray::MTMaus, 1); }
  void MTMaus_Click(int index) override {
    if (formatMenu != nullptr) formatMenu->click(MenuArray::MTMaus, index);
  }
  void lautstaerkeReferenzMerken() override {
    if (lautstaerkeReferenz) lautstaerkeReferenz();
  }
  void poiBoxZuruecksetzen() override {}
  // Programs start with their arguments split from the command text, never through a shell.
  void befehlStarten(const QString& befehl) override {
    // A text that splits into an empty command starts nothing.
    const CommandText command = splitCommandText(befehl);
    if (!command.isEmpty()) SystemAPI::ProgrammStarten(command.program, command.arguments);
  }

  std::function<void()> logAuswerten;
  std::function<void()> naviLabels;
  std::function<void(bool)> statistik;
  std::function<void(bool, bool)> tracking;
  std::function<void()> lautstaerkeReferenz;
  // The main window's menus: the format popup's scale editing entry.
  MainMenus* formatMenu = nullptr;
  // May be null and may change while the connection exists. The connection keeps its reference to
  // this object, and each call looks up the current decoding, so nothing has to be rebuilt when
  // one is set.
  GpsVerkehr* verkehr = nullptr;

 private:
  const SingleInstance* instance_;
  GpsFix& fix_;
  GpsAnzeigeblock& anzeige_;
  Tagesstatistik& statistik_;
};

}  // namespace

// Everything that needs the port access, made in one go. Members are constructed in the order of
// their declaration and destroyed in reverse, so a member that is handed another one must stay
// declared below it.
struct GpsConnectionParts::Parts {
  // The buffer is missing from this list because it is default-constructed, yet it is ready when
  // the display takes it, since it is declared above. The port access is dereferenced here and
  // must exist by now. The neighbours are passed to the connection three times, once for each
  // interface they implement. The tick's callback captures this object's address, so the object
  // must not move.
  Parts(GPSWindow& window, const SingleInstance* instance, NmeaAuswertung& auswertung,
        const TemplateEnvironment& vorlagen)
      : host(window),
        values(window.values()),
        stand(values.gps),
        einstellungen(values.settings, values.texts),
        zeit(*values.clockShift),
        auswertung(auswertung),
        statistikWerte(values.settings.EinstSWerte),
        anzeige(window, auswertung, puffer, vorlagen, *values.clock, statistikWerte),
        tagesstatistik(statistikWerte, zeit, values.ProgrammPfad),
        neighbours(instance, auswertung.fix, anzeige, tagesstatistik),
        ausgaben(*values.comms, values.ports, zeit),
        splitter(*values.portTable),
        portpaar(*values.portTable),
        connection(GpsVerbindungsTeile{*values.comms, values.ports, stand, einstellungen, host, neighbours,
                                       neighbours, neighbours, puffer, auswertung, ausgaben.log, zeilen,
                                       *values.clock, zeit, splitter, portpaar}),
        leser(*values.comms, values.ports, puffer, *values.clock, stand),
        loop({stand.GPSAktiv, stand.GPSPortNr, stand.AnzeigeAuftrag, stand.TMCAktiv, stand.FahrzeitStart,
              stand.LetzteDatenZeit, values.GammaStand, values.GammaFaktor, stand.Schritt, stand.VorigeDatenZeit},
             connection, values.ports, puffer, auswertung, ausgaben, window.timer(MainTimer::AblaufTimer),
             *values.clock),
        takt(stand.Schritt, [this] { NMEA_Auswertung(); }, window.timer(MainTimer::AblaufTimer), vorlagen,
             *values.clock) {}

  // One call of the loop with the settings as they are now.
  void NMEA_Auswertung() {
    // Reading the settings before every call lets a changed check or menu tick take effect at the
    // next call, without a restart of the loop.
    einstellungenLesen();
    loop.NMEA_Auswertung();
  }
  void einstellungenLesen();

  GpsWindowHost host;
  ProgramValues& values;
  // Refers to the GPS state inside the program values, so the state is shared with the rest of the
  // program and outlives these parts.
  GpsVerbindungsStand& stand;
  GpsEinstellungen einstellungen;
  const ClockShift& zeit;
  NmeaAuswertung& auswertung;
  // The one NMEA buffer shared by the port reader, the connection, the loop and the display.
  // nmeaPuffer() hands it out as well, so sentences can enter without the port reader.
  NmeaPuffer puffer;
  StatistikWerteListe statistikWerte;
  GpsAnzeigeblock anzeige;
  Tagesstatistik tagesstatistik;
  // Holds the address of tagesstatistik. Declared below it, the window is destroyed first.
  std::unique_ptr<Statistik> statistik;  // the statistics window, made at first use
  Neighbours neighbours;
  NmeaLogZeilen zeilen;
  // Exists all the time, built on the same log lines the connection uses. The loop gets a pointer
  // to it only while a playback file is set.
  LogWiedergabe wiedergabe{zeilen};
  SatzAusgaben ausgaben;
  GespeicherterSplitter splitter;
  GespeichertesPortpaar portpaar;
  GpsConnection connection;
  PortLeser leser;
  GpsLoopControl loop;
  AblaufTakt takt;
};

namespace {

// Settings the loop reads at each call.
constexpr int kCheckRohdaten = 39;
constexpr int kCheckAutoSuche = 200;
constexpr int kCheckUhrStellen = 209;
constexpr int kCheckSplitter = 215;
constexpr int kCheckNurGgaVtg = 216;
constexpr int kCheckTmc = 217;
constexpr int kCheckTmcAnSplitter = 218;
constexpr int kCheckTmcAufzeichnen = 219;
constexpr int kCheckRdsModul = 247;
constexpr int kCheckEigenerTmcPort = 248;
constexpr int kCheckInternetDownload = 255;
// Check numbers and value numbers are counted separately: 249 is this check when passed to
// check(), and the TMC port when passed to wert().
constexpr int kCheckHinweiseStattBoxen = 249;
// This check and the next go into the state for the loop timer's tick, in taktLage, and not into
// the loop's own settings.
constexpr int kCheckNaviDaten = 20;
constexpr int kCheckNaviZiel = 21;
constexpr int kWertLogPfad = 45;
constexpr int kWertTmcPort = 249;
// This and the next three are entry indexes in the recording and Extras menus. Their state is the
// tick mark of the entry, not a stored check.
constexpr int kLogOhneStillstand = 13;
constexpr int kLogNurMitFix = 14;
constexpr int kLogNeueDatei = 15;
constexpr int kExtraTracking = 2;
constexpr int kWiedergabeFaktorMax = 20;

}  // namespace

// Copies the current settings into the loop, the sentence outputs and the port reader. It runs
// ahead of each loop call, so a value set in these targets elsewhere lasts only until the next
// call.
void GpsConnectionParts::Parts::einstellungenLesen() {
  const GpsEinstellungen& e = einstellungen;
  const MainMenus& menus = host.window().menus();
  GpsLoopEinstellungen& l = loop.einstellungen;
  l.fehlerhinweiseUeberspringen = e.check(kCheckHinweiseStattBoxen);
  l.portAutomatischSuchen = e.check(kCheckAutoSuche);
  l.rohdatenAusgeben = e.check(kCheckRohdaten);
  l.tmcEmpfaenger = e.check(kCheckTmc);
  l.eigenerTmcPort = e.check(kCheckEigenerTmcPort);
  // Only tells whether a port was entered; the text itself is not checked for being a number.
  l.tmcPortGesetzt = !e.wert(kWertTmcPort).isEmpty();
  l.tmcMitAufzeichnen = e.check(kCheckTmcAufzeichnen);
  l.tmcSpezialModul = e.check(kCheckRdsModul);
  l.automatischNeueDatei = menus.ticked(MenuArray::MLog, kLogNeueDatei);
  l.logPfad = e.wert(kWertLogPfad);

  SatzAusgabeEinstellungen& a = ausgaben.einstellungen;
  a.splitterAktiv = e.check(kCheckSplitter);
  a.nurGgaVtg = e.check(kCheckNurGgaVtg);
  a.tmcAnSplitter = e.check(kCheckTmcAnSplitter);
  a.uhrStellen = e.check(kCheckUhrStellen);
  a.logNurMitFix = menus.ticked(MenuArray::MLog, kLogNurMitFix);
  a.logOhneStillstand = menus.ticked(MenuArray::MLog, kLogOhneStillstand);
  // All three conditions must hold. With the entry ticked and TrackStatus 1 but no track object
  // the result is false, and so it is with a track object and TrackStatus 2.
  a.tracking = menus.ticked(MenuArray::MExtra, kExtraTracking) && values.TrackStatus == 1 &&
               values.TrackObjekt != nullptr;
  // VirtuellePorts() can change the number in the shared state; this copy brings the change to the
  // outputs at the next loop call.
  ausgaben.VirtPortNr = stand.VirtPortNr;
  ausgaben.programmName = values.ProgrammName;
  // The reader and the loop must agree on whether TMC has its own port, so both take the value
  // from the same read.
  leser.eigenerTmcPort = l.eigenerTmcPort;
  // A null pointer is how the loop learns that no log is being played back.
  loop.wiedergabe = stand.LogAbspielDatei.isEmpty() ? nullptr : &wiedergabe;
  if (neighbours.verkehr != nullptr) neighbours.verkehr->senderSuche().internetDownload = e.check(kCheckInternetDownload);
}

// Only the evaluation and the template environment are made here, as the port access may not exist
// yet. The environment takes the evaluation's fix, so auswertung_ has to stay declared before
// vorlagen_.
GpsConnectionParts::GpsConnectionParts(GPSWindow& window, const SingleInstance* instance, const ClockShift& zeit)
    : window_(window), instance_(instance), auswertung_(zeit), vorlagen_(window.values(), auswertung_.fix) {
  window.values().auswertung = &auswertung_;
}

// The pointer is cleared only if it still leads to this object's evaluation, so one that has been
// entered in its place is kept.
GpsConnectionParts::~GpsConnectionParts() {
  if (window_.values().auswertung == &auswertung_) window_.values().auswertung = nullptr;
}

// To be called once: a second call would connect the timers and labels again, and each signal
// would then run its handler twice. The context object is the last member of the class and so is
// destroyed first, which cuts these connections before the parts go.
void GpsConnectionParts::connectMenus() {
  MainMenus& menus = window_.menus();
  menus.setClickHandler(MenuArray::MGPS, [this](int index) { MGPS_Click(index); });
  menus.setClickHandler(MenuArray::MLog, [this](int index) { MLOG_Click(index); });
  menus.setClickHandler(MenuArray::MExtra, [this](int index) { MExtra_Click(index); });
  // A control that the window does not have is skipped.
  if (WindowControl* kilometer = window_.control(QStringLiteral("Kilometer"))) {
    QObject::connect(kilometer, &WindowControl::doubleClicked, &verbindungen_,
                     [this] { run([](GpsConnection& c) { c.Kilometer_DblClick(); }); });
  }
  if (WindowControl* profile = window_.control(QStringLiteral("Anzeige_Hoehe"))) {
    QObject::connect(profile, &WindowControl::doubleClicked, &verbindungen_, [this] { parts().anzeige.profileZuruecksetzen(); });
  }
  QObject::connect(&window_.timer(MainTimer::CommTimer), &QTimer::timeout, &verbindungen_, [this] { CommTimer_Timer(); });
  QObject::connect(&window_.timer(MainTimer::AblaufTimer), &QTimer::timeout, &verbindungen_,
                   [this] { AblaufTimer_Timer(); });
}

// Makes the parts at the first call and returns the same object from then on. The pointer is
// stored before the wiring runs, so a call that comes back here during the wiring finds the parts
// and does not build a second set.
GpsConnectionParts::Parts& GpsConnectionParts::parts() {
  if (!parts_) {
    parts_ = std::make_unique<Parts>(window_, instance_, auswertung_, vorlagen_);
    wire(*parts_);
  }
  return *parts_;
}

SatzAusgaben& GpsConnectionParts::ausgaben() { return parts().ausgaben; }

NmeaPuffer& GpsConnectionParts::nmeaPuffer() { return parts().puffer; }

// The program-wide values the connection reads go in before each call.
void GpsConnectionParts::programmWerte(Parts& p) const {
  const ProgramValues& values = window_.values();
  GpsVerbindungsStand& stand = p.stand;
  stand.ProgrammName = values.ProgrammName;
  stand.ProgrammPfad = values.ProgrammPfad;
  stand.TrackObjekt = values.TrackObjekt;
  stand.TrackStatus = values.TrackStatus;
  stand.EmbeddedModus = values.EmbeddedModus;
  // A value that cannot be converted to a number gives 0.
  stand.DialogParameter = values.DialogParameter.toInt();
}

// The template can stay in this source file because it is used only here, where Parts is a
// complete type.
template <typename Call>
void GpsConnectionParts::run(Call call) {
  Parts& p = parts();
  programmWerte(p);
  call(p.connection);
}

// The hooks of the loop, its outputs, the reading timer and the loop timer's tick on the main
// window and its neighbours.
void GpsConnectionParts::wire(Parts& p) {
  // The callbacks below capture p by reference and are stored in members of p itself. That holds
  // because p sits on the heap at a fixed address for as long as they exist.
  ProgramValues& values = window_.values();
  const HinweisFunktion hinweis = [this](const QString& text, int kategorie, bool ton, int sekunden) {
    window_.Hinweis(text, kategorie, ton, sekunden);
  };
  const auto label = [this](const char* name) { return window_.control(QString::fromLatin1(name)); };

  // Leads through the parts' own method and not straight to the loop, so that calls from the
  // connection read the settings first too.
  p.connection.NMEA_Auswertung = [&p] { p.NMEA_Auswertung(); };
  p.neighbours.tracking = [this](bool senden, bool stumm) { trackingSenden(senden, stumm); };
  p.neighbours.lautstaerkeReferenz = [this] {
    if (lautstaerkeReferenzMerken) lautstaerkeReferenzMerken();
  };
  p.neighbours.formatMenu = &window_.menus();
  p.neighbours.naviLabels = [this, &p] { naviLabels(p); };
  // A new window is built for each evaluation. exec() returns only when it is closed, so the local
  // object lives long enough.
  p.neighbours.logAuswerten = [this] {
    Auswertung fenster(window_.values(), vorlagen_, auswertung_, window_.values().LogAbspielDatei,
                       readMakerAddresses().MakerServer, SystemAPI::desktopOeffner(), {}, &window_);
    fenster.exec();
  };
  p.neighbours.statistik = [this, &p](bool) {
    // The window is made and loaded once. Later calls only show it again and bring it to the
    // front.
    if (!p.statistik) {
      p.statistik = std::make_unique<Statistik>(window_.values(), vorlagen_, window_.prompts(), &p.tagesstatistik,
                                                StatistikHauptfenster{&window_, {}, {}});
      p.statistik->laden();
    }
    p.statistik->show();
    p.statistik->raise();
  };

  GpsLoopFenster& f = p.loop.fenster;
  f.meldungsText = [this](int nummer, const QString& s1) {
    return SystemAPI::TextVorlage(vorlagen_, window_.values().texts.text(nummer, kMessageColumn), s1);
  };
  f.hinweis = hinweis;
  f.meldung = [this](const QString& text, const QString& titel) {
    window_.prompts().message(WindowPrompts::Icon::Critical, titel, text);
  };
  f.frage = [this](const QString& frage, const QString& titel) { return window_.prompts().askYesNo(titel, frage); };
  f.pause = [](int ms) { Pause(ms); };
  // Qt delivers waiting events here, so timer ticks and menu clicks can run in the middle of a
  // loop call. Code around this hook must not rely on the shared state being unchanged afterwards.
  f.nachrichten = [] { QCoreApplication::processEvents(); };
  f.anzeigeAuffrischen = [&p](int auftrag) { p.anzeige.auffrischen(auftrag); };
  f.satzAnzeigen = [&p](const AuswertungsErgebnis& ergebnis) {
    // The flag is compared before and after the sentence, so empfangBeginnt is called just when it
    // turns from false to true. If it was already true before the sentence, nothing is reported.
    const bool erster = !p.anzeige.anzeigeGezeigt();
    p.anzeige.nachSatz(ergebnis);
    if (erster && p.anzeige.anzeigeGezeigt()) p.connection.empfangBeginnt();
  };
  f.zeigerZeichnen = [this, &p] {
    if (miniPoi_ != nullptr && miniPoi_->gezeigt()) miniPoi_->WarnEntf(window_.values().texts.text(2, kTextColumn));
    p.anzeige.zeigerZeichnen();
  };
  f.ausfallAnzeigen = [&p] { p.anzeige.ausfall(); };
  f.empfangBeendet = [&p] {
    p.anzeige.schleifeBeendet();
    // The loop's tick, which fills the navigation labels, may stand still (a box waits).
    if (p.neighbours.naviLabels) p.neighbours.naviLabels();
  };
  // The label is looked up once, during the wiring. New text goes in front of the old, so the
  // latest raw data stands at the top.
  f.rohdatenVoranstellen = [daten = label("GPS_Daten")](const QString& text) {
    if (daten != nullptr) daten->setText(text + daten->text());
  };
  f.fahrabschnittBeenden = [&p] { p.tagesstatistik.zaehllaufBeenden(); };
  // Writes the same setting that einstellungenLesen reads, so the loop gets its new log path back
  // at its next call.
  f.logPfadSetzen = [&p](const QString& pfad) { p.einstellungen.setzeWert(kWertLogPfad, pfad); };
  f.tmcAuswerten = [this](const QByteArray& record) {
    // Looks at verkehr_ at the time of each record, so this hook follows setVerkehr by itself. The
    // pointers copied in verbindeVerkehr do not and have to be set again.
    if (verkehr_ != nullptr) {
      verkehr_->TMC_Auswerten(record);
    } else {
      standIn("TMC_Auswerten");
    }
  };
  f.playerTitel = [this] { return playerTitel ? playerTitel() : QString(); };
  f.rdsInfo = [rds = label("RDS_Info")](const QString& text) {
    if (rds != nullptr) rds->setText(text);
  };
  f.wiedergabeSchliessen = [&p] { p.connection.wiedergabeSchliessen(); };
  f.wiedergabeVerlassen = [&p] { p.connection.wiedergabeVerlassen(); };
  f.schritt = [](const QString& zeile) { debugZeile(zeile); };
  verbindeVerkehr(p);
  p.loop.gamma = values.displayGamma;
  p.loop.GammaTabelle = values.GammaTabelle;

  SatzAusgaben& a = p.ausgaben;
  a.trackPunkt = [this](const TrackPointRecord& punkt) {
    // The track object is fetched for every point because it can change or be absent; without one
    // the point is dropped.
    if (TrackPoint* track = window_.values().TrackObjekt) track->SetTrackPoint(punkt);
  };
  a.statistik = [&p](float strecke, float tempo, std::optional<float> hoehe) {
    p.tagesstatistik.StatistikSchreiben(strecke, tempo, hoehe);
  };
  a.titel = [this](const QString& titel) { window_.SetzeCaption(titel); };
  a.hinweis = hinweis;
  // Copies the function set above, so f.schritt has to be assigned before this line.
  a.spur = f.schritt;
  // Copied once: a clock setter given after the parts were made does not reach the outputs.
  a.uhr = uhr_;

  PortLeser& l = p.leser;
  l.pause = [](int ms) { Pause(ms); };
  l.hinweis = hinweis;
  l.textEmulationGestartet = values.texts.text(57, kMessageColumn);
  l.uhrzeitText = [this] { return vorlagen_.now().time().toString(QStringLiteral("HH:mm:ss")); };

  p.anzeige.infoFrei = [&p] { return p.takt.InfoZeit == 0; };
  p.anzeige.labelsZeichnen = [this] {
    if (labelsZeichnen) labelsZeichnen();
  };
  p.anzeige.infoVoranstellen = [this](const QString& zeile) {
    if (notices_ != nullptr) notices_->infoVoranstellen(zeile);
  };
  AblaufTakt& t = p.takt;
  t.hinweis = hinweis;
  // Lets the tick ask for the position state again while it runs, whereas the state passed to it
  // was taken before it began.
  t.positionKommt = [this] { return positionKommt(); };
  t.hinweise = notices_;
  t.gpsDaten = label("GPS_Daten");
  t.navData = label("Nav_Data");
  t.navZiel = label("Nav_Destination");
}

// Before the parts exist only the pointer is kept, and the wiring picks it up later. Null detaches
// the decoding again.
void GpsConnectionParts::setVerkehr(GpsVerkehr* verkehr) {
  verkehr_ = verkehr;
  if (parts_) verbindeVerkehr(*parts_);
}

// Hands the decoding to the three places that keep their own pointer. They must change together,
// or one of them would go on using the former decoding.
void GpsConnectionParts::verbindeVerkehr(Parts& p) {
  p.neighbours.verkehr = verkehr_;
  p.loop.setSenderSuche(verkehr_ != nullptr ? &verkehr_->senderSuche() : nullptr);
  p.leser.InternetTMCStatus = verkehr_ != nullptr ? &verkehr_->InternetTMCStatus() : nullptr;
}

bool GpsConnectionParts::anzeigeGezeigt() { return parts().anzeige.anzeigeGezeigt(); }

void GpsConnectionParts::anzeigeSpracheNeu() {
  Parts& p = parts();
  p.anzeige.spracheNeu();
  // The navigation labels change with their values only, which may stand still for seconds.
  p.takt.spracheNeu();
  // Comes after spracheNeu, since filling labels whose values have not changed would otherwise
  // leave the old language in place.
  naviLabels(p);
}

void GpsConnectionParts::TMCEingabeAnhaengen(const QByteArray& saetze) { parts().leser.TMCEingabe += saetze; }

void GpsConnectionParts::Ablauf() {
  run([](GpsConnection& c) { c.Ablauf(); });
}

void GpsConnectionParts::empfangUnterbrochen() {
  // Without parts no loop has run, so there is nothing to clear, and a suspend must not be what
  // creates them.
  if (!parts_) return;
  // The display goes first, because the labels take their state from its reception.
  parts_->anzeige.ausfall();
  // The loop's tick, which fills the navigation labels, waits for the resume.
  naviLabels(*parts_);
}

void GpsConnectionParts::standortdienstFreigeben() {
  if (parts_) parts_->connection.standortdienstFreigeben();
}

void GpsConnectionParts::MGPS_Click(int index) {
  run([index](GpsConnection& c) { c.MGPS_Click(index); });
}

void GpsConnectionParts::MLOG_Click(int index) {
  run([index](GpsConnection& c) { c.MLOG_Click(index); });
}

void GpsConnectionParts::MExtra_Click(int index) {
  run([index](GpsConnection& c) { c.MExtra_Click(index); });
}

bool GpsConnectionParts::ComPortAuto() {
  run([](GpsConnection& c) { c.ComPortAuto(); });
  // The result is taken from the program values after the search; a port number above 0 counts as
  // found.
  return window_.values().GPSPortNr > 0;
}

void GpsConnectionParts::ComCheck() {
  run([](GpsConnection& c) { c.ComCheck(); });
}

int GpsConnectionParts::VirtuellePorts() {
  GpsVerbindungsStand& stand = parts().stand;
  // Fills both numbers in the shared state. Only the second is returned, while the first reaches
  // the outputs with the next loop call.
  SystemAPI::VirtuellePorts(window_.values().ports, stand.VirtPortNr, stand.VirtGPSNr);
  return stand.VirtGPSNr;
}

int GpsConnectionParts::PortStatus(int portNr) {
  const auto& status = parts().connection.portSuche().PortStatus;
  // A number outside the table gives 0 instead of being looked up. With a table of 10 entries, 9
  // is the last one read, while 10 and -1 give 0.
  return portNr >= 0 && portNr < static_cast<int>(status.size()) ? status[portNr] : 0;
}

int GpsConnectionParts::XPortNr() { return parts().stand.XPortNr; }

// The state keeps the port in 8 bits, so the number must lie within 0 to 255; 256 would be stored
// as 0.
void GpsConnectionParts::setXPortNr(int port) { parts().stand.XPortNr = static_cast<quint8>(port); }

SplitterAufbau& GpsConnectionParts::splitter() { return parts().splitter; }

PortpaarAufbau& GpsConnectionParts::portpaar() { return parts().portpaar; }

EmpfaengerDialogTeile GpsConnectionParts::empfaengerDialogTeile(Parts& p, EmpfaengerFragen& fragen) {
  return {*p.values.comms, p.values.ports, p.stand, p.einstellungen,
          p.values.texts, vorlagen_, auswertung_.systeme, p.host, fragen,
          p.values.ProgrammPfad + QStringLiteral("/Data/Language/Standard.lng"), EmpfaengerTakt{}};
}

void GpsConnectionParts::GPSEmpfZeigen() {
  Parts& p = parts();
  // Declared before the dialog runs, so the questions exist until it has closed.
  WidgetEmpfaengerFragen fragen(&window_);
  // The namespace is needed to reach the free function, as the method of the same name hides it
  // here.
  korvian::GPSEmpfZeigen(p.connection, p.host, empfaengerDialogTeile(p, fragen), &window_);
}

void GpsConnectionParts::GgaVtgFuerChip(bool sirfChip) {
  Parts& p = parts();
  WidgetEmpfaengerFragen fragen(&window_);
  GPSEmpf dialog(empfaengerDialogTeile(p, fragen), &window_);
  dialog.GgaVtgFuerChip(sirfChip);
}

// Making the parts dereferences the port access, so ticks that come before it is set must return.
// Once the parts exist the check no longer matters.
void GpsConnectionParts::CommTimer_Timer() {
  // The reading timer runs from the start; the port access comes with the start-up.
  if (!parts_ && window_.values().comms == nullptr) return;
  parts().leser.tick();
}

void GpsConnectionParts::AblaufTimer_Timer() {
  Parts& p = parts();
  // The tick can call the loop directly, without going through run, so the program values have to
  // be refreshed here as well.
  programmWerte(p);
  AblaufTaktLage lage = taktLage(p);
  p.takt.tick(lage);
  // Reported after the tick, so that a fix gained or lost during it is told in the same call.
  positionWechselMelden();
}

void GpsConnectionParts::naviLabels(Parts& p) {
  AblaufTaktLage lage = taktLage(p);
  p.takt.naviLabels(lage);
  positionWechselMelden();
}

// Reports changes only. The last told state starts as false, so the first report comes when
// positions begin; further calls with true then return at once.
void GpsConnectionParts::positionWechselMelden() {
  const bool kommt = positionKommt();
  if (kommt == positionGemeldet_) return;
  // Stored before the callback, so a handler that leads back here finds the new state and is not
  // called again for the same change.
  positionGemeldet_ = kommt;
  if (positionGewechselt) positionGewechselt();
}

AblaufTaktLage GpsConnectionParts::taktLage(Parts& p) {
  // Designated initialisers must follow the order in which the struct declares its fields.
  return {.naviStatus = window_.values().NaviStatus,
          .naviDatenZeigen = p.einstellungen.check(kCheckNaviDaten),
          .naviZielZeigen = p.einstellungen.check(kCheckNaviZiel),
          .tageskm = auswertung_.fix.Tageskm,
          .gesamtkm = auswertung_.fix.Gesamtkm,
          .ziel = {},
          .ohnePosition = !positionKommt()};
}

bool GpsConnectionParts::positionKommt() const {
  // Does not create the parts: without them the answer is false. With them the display must have
  // reception and the fix quality must be above 0, so a quality of 0 counts as no position even
  // while data arrives.
  return parts_ && !parts_->anzeige.ohneEmpfang() && auswertung_.zustand.FixQualitaet > 0;
}

void GpsConnectionParts::setWiedergabeFaktor(int faktor) {
  // Values outside the range are held at its ends: 25 becomes 20 and -3 becomes 0.
  parts().loop.WiedergabeFaktor = std::clamp(faktor, 0, kWiedergabeFaktorMax);
}

int GpsConnectionParts::wiedergabeFaktor() { return static_cast<int>(parts().loop.WiedergabeFaktor); }

// Asking does not create the parts; before their first use nothing is being recorded.
bool GpsConnectionParts::logRecording() const { return parts_ && parts_->connection.LogAktiv(); }

}  // namespace korvian

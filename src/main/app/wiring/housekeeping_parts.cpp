/*
 * Supplies the recurring housekeeping work with its data and services, taken from the main window,
 * the GPS connection, the traffic table and the transfers. A timer tick goes to the HaushaltTakt
 * object in Teile. The working objects there get this class as their interfaces, and the methods
 * behind those read current values, forward to a Nachbarn callback, or gather a state and hand it
 * to another object in Teile. Teile is made on first use, so the clock and the clock shift must be
 * set in the program values before the first tick or tracking call. Traffic window calls have a
 * defined answer while no window is set.
 */
#include "main/app/wiring/housekeeping_parts.h"

#include "common/geo/arrival_time.h"
#include "common/run/debug_log.h"
#include "common/run/pause.h"
#include "download/maker_addresses.h"
#include "main/app/connections/gps_connection_parts.h"
#include "main/app/wiring/internet_parts.h"
#include "main/app/connections/stand_in.h"
#include "main/app/traffic_poi/traffic_window_parts.h"
#include "main/app/housekeeping/clock_shift_store.h"
#include "main/gps/loop/sentence_outputs.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/window_services/full_screen.h"
#include "main/shell/internet/internet_connection.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/main_window/window_control.h"
#include "main/traffic/messages/meldung_entfernung.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/reception/verkehrs_zustand.h"

#include <algorithm>

namespace korvian {
namespace {

// The first two constants are positions in the menu arrays MExtra and MEinst, the last two are
// positions in settings.EinstSWerte. A change to either layout has to be followed here, since
// nothing checks that an index still means the same entry.
constexpr int kExtraTracking = 2;
constexpr int kEinstSymbolVorne = 12;
constexpr int kDayTime = 19;
constexpr int kDayKm = 20;

}  // namespace

// Being nested, this struct may convert HousekeepingParts to its private base interfaces, which is
// why `h` can be passed for so many different parameters below.
struct HousekeepingParts::Teile {
  // Dereferences v.clock and v.clockShift, so both must be set by now. The lambdas for the
  // connection state and the server are only stored here; they ask anew each time they are called.
  Teile(HousekeepingParts& h, ProgramValues& v)
      : tagNacht(v.settings, v.Schaltzeiten, h.vorlagen_, h, v.displayGamma, h),
        poi(v.settings, h.vorlagen_, h, h, h.meldungen_),
        tracking({v.settings, h.vorlagen_, h, h.internet_.transfers(), *v.clockShift, *v.clock, h}, v.ProgrammPfad),
        navi(v, h),
        sender(v.settings, h.verkehr_, v.texts, h, *v.clock),
        download(
            h.internet_.transfers(),
            [&h](quint8 ergebnis, qint16 ziel) { h.internet_.updateCheck().EventDownload_InetDownload(ergebnis, ziel); },
            [] { return SystemAPI::InternetVerbunden(); }, [] { return readMakerAddresses().MakerServer; }),
        verkehr({v.settings, h.verkehr_, h.meldungen_, v.texts, h, *v.clock, *v.clockShift, h, download},
                v.ProgrammPfad),
        takt(v.settings, h, h, *v.clock, *v.clockShift, h.schritte_) {}

  TagNacht tagNacht;
  PoiWarnungen poi;
  LiveTracking tracking;
  NaviWatch navi;
  SenderSaetze sender;
  // Has to stay declared before `verkehr`: members are constructed in declaration order, and
  // `verkehr` receives this object in its constructor.
  TransfersVerkehrsDownload download;
  VerkehrsTakt verkehr;
  HaushaltTakt takt;
};

HousekeepingParts::HousekeepingParts(GPSWindow& window, GpsConnectionParts& gps, MeldungsListe& meldungen,
                                     VerkehrsZustand& verkehr, InternetParts& internet, Nachbarn nachbarn)
    : window_(window),
      gps_(gps),
      meldungen_(meldungen),
      verkehr_(verkehr),
      internet_(internet),
      nachbarn_(std::move(nachbarn)),
      vorlagen_(window.values(), gps.fix()),
      schritte_(&programDebugLog()) {}

// Defaulted here and not in the header because unique_ptr needs the complete Teile to delete it.
// As teile_ is the last member, it is destroyed first, while vorlagen_, schritte_ and nachbarn_,
// which its objects can reach, still exist.
HousekeepingParts::~HousekeepingParts() = default;

// The parts read the clock shift, which the start-up sets; they are made at first use, after the
// instance test, and a shift of the PC clock that a crash left is undone then.
HousekeepingParts::Teile& HousekeepingParts::teile() {
  // KorvianProgram assigns the clock shift in its constructor body, after this object is built, so
  // building Teile in the constructor would come too early. teile_ is set only once the Teile
  // constructor has returned; a part whose constructor called back into a method using teile()
  // would start a second construction.
  if (!teile_) {
    ProgramValues& v = window_.values();
    UhrVersatzBewahren(*v.clockShift);
    teile_ = std::make_unique<Teile>(*this, v);
  }
  return *teile_;
}

// The window is the context object, so the connections end with the window and not with this
// object; no tick may arrive once this object is gone. A second call would connect everything
// twice.
void HousekeepingParts::connectTimers() {
  QObject::connect(&window_.timer(MainTimer::SplitterTimer), &QTimer::timeout, &window_, [this] { Tick(); });
  QObject::connect(&window_.timer(MainTimer::WorkTimer), &QTimer::timeout, &window_, [this] {
    // The tracking state is gathered inside the step, so it is the state at the time the step
    // runs.
    schritte_.run([this] { teile().tracking.WorkTimer_Timer(trackingLage()); });
  });
}

void HousekeepingParts::Tick() { teile().takt.Tick(); }

void HousekeepingParts::GPS_Tracking(bool ForceUpload, bool ForceDownload) {
  // The lambda captures the two flags by reference, which holds only because the step is run
  // before this method returns.
  schritte_.run([&] { teile().tracking.GPS_Tracking(trackingLage(), ForceUpload, ForceDownload); });
}

// Zero in angekuendigterTyp makes the sender treat the navigation program as not yet announced.
// teile() is called once and the reference kept, which is sound because teile_ is never replaced
// after its creation.
void HousekeepingParts::senderErneutAnkuendigen() {
  constexpr int kWiederholungen = 2;
  SenderSaetze& sender = teile().sender;
  sender.angekuendigterTyp = 0;
  sender.wiederholungen = kWiederholungen;
}

// The count is assigned, not added: a station change directly after senderErneutAnkuendigen turns
// its 2 into 1. The announced type stays as it is.
void HousekeepingParts::senderGewechselt() { teile().sender.wiederholungen = 1; }

void HousekeepingParts::naviTypVergessen() { teile().sender.angekuendigterTyp = 0; }

SenderSaetze& HousekeepingParts::stationRecords() { return teile().sender; }

TrackingLage HousekeepingParts::trackingLage() const {
  const ProgramValues& v = window_.values();
  // The last field is true while a log file is set for replay, that is, while its name is not
  // empty.
  return {gps_.fix(), gps_.auswertung().zustand.FixQualitaet, !v.LogAbspielDatei.isEmpty()};
}

// Takes a fresh snapshot on every call. The interval is the one set on the timer and is filled in
// even when the timer is stopped, so it has to be read together with ablaufTimerAn.
HaushaltLage HousekeepingParts::lage() const {
  const ProgramValues& v = window_.values();
  const QTimer& ablauf = window_.timer(MainTimer::AblaufTimer);
  HaushaltLage l;
  l.gpsAktiv = v.GPSAktiv;
  l.fixQualitaet = gps_.auswertung().zustand.FixQualitaet;
  l.ausfallZaehler = gps_.auswertung().zustand.AusfallZaehler;
  l.ablaufTimerAn = ablauf.isActive();
  l.ablaufIntervall = ablauf.interval();
  l.tmcAktiv = v.TMCAktiv;
  l.virtPortNr = v.gps.VirtPortNr;
  l.debug = v.DebugModus;
  return l;
}

void HousekeepingParts::trayBild(int bild) {
  // emplace() fills the optional before laden() runs, so the pictures are loaded once: even a load
  // that found nothing is not repeated, and a later change of ProgrammPfad has no effect.
  if (!trayBilder_) trayBilder_.emplace().laden(window_.values().ProgrammPfad);
  const QImage frame = trayBilder_->bild(bild);
  WindowControl* tray = window_.control(QStringLiteral("TrayBild"));
  // A missing frame leaves the tray picture as it is.
  if (!frame.isNull() && tray != nullptr) tray->setPixmap(QPixmap::fromImage(frame));
}

bool HousekeepingParts::minimiert() const { return window_.isMinimized(); }
void HousekeepingParts::trayAktualisieren() { nachbarn_.trayAktualisieren(); }

// Needs the menu tick and no running announcement time. With the tick set, a NaviAnsageZeit of 3
// gives false and 0 gives true; without a notice channel the tick alone decides.
bool HousekeepingParts::symbolVorneAn() const {
  const NoticeChannel* hinweise = gps_.notices();
  return window_.menus().ticked(MenuArray::MEinst, kEinstSymbolVorne) &&
         (hinweise == nullptr || hinweise->NaviAnsageZeit == 0);
}

void HousekeepingParts::symbolVorne() { nachbarn_.symbolVorne(); }
void HousekeepingParts::imVordergrundHalten() { SystemAPI::ImmerVorne(window_); }

bool HousekeepingParts::hinweiseWarten() const {
  const NoticeChannel* hinweise = gps_.notices();
  return hinweise != nullptr && hinweise->warteschlange.HinweisAnzahl > 0;
}

void HousekeepingParts::playerFensterSuchen() { nachbarn_.playerFensterSuchen(); }

void HousekeepingParts::ankunftszeit() {
  const ProgramValues& v = window_.values();
  const QList<QVariant>& s = v.settings.EinstSWerte;
  // value() returns an invalid QVariant for an index beyond the list, so a short settings list
  // leads to an invalid time and an empty text instead of an access out of range.
  const Navigation::Tagesleistung tag{s.value(kDayTime).toTime(), s.value(kDayKm).toString()};
  const GpsFix& fix = gps_.fix();
  Navigation::Ankunftszeit(0, {fix.Breite, fix.Laenge}, {v.ZielPunkt.Breite.toDouble(), v.ZielPunkt.Laenge}, tag);
}

int HousekeepingParts::positionsLinkIntervall() const { return window_.values().positionsLink.intervall; }
// Returns the GPS outputs' own buffer, so a caller's change takes effect there. SplitterBlock
// below returns a copy, which later GPS data does not alter.
QByteArray& HousekeepingParts::TMCEmulPuffer() { return gps_.ausgaben().TMCEmulPuffer; }
QByteArray HousekeepingParts::SplitterBlock() const { return gps_.ausgaben().SplitterBlock; }
bool HousekeepingParts::virtPortOffen() const { return window_.values().ports.VirtPort.Offen; }
bool HousekeepingParts::splitterOffen() const { return window_.values().ports.SplitterPort.Offen; }

void HousekeepingParts::virtPortSchreiben(const QByteArray& daten) {
  ProgramValues& v = window_.values();
  v.comms->ComSchreiben(v.ports.VirtPort, daten);
}

void HousekeepingParts::splitterSchreiben(const QByteArray& daten) {
  ProgramValues& v = window_.values();
  // Writes the data in blocks of at most kBlockGroesse: two full blocks plus 5 bytes become three
  // writes, the last of 5 bytes, and empty data causes none. The view copies nothing and points
  // into `daten`. std::min needs both arguments of one type, so the constant has to remain a
  // qsizetype.
  for (qsizetype von = 0; von < daten.size(); von += W32Comms::kBlockGroesse) {
    v.comms->ComSchreiben(v.ports.SplitterPort, QByteArrayView(daten).sliced(von, std::min(W32Comms::kBlockGroesse, daten.size() - von)));
  }
}

void HousekeepingParts::debug(const QString& zeile) {
  const DebugLog& log = programDebugLog();
  if (log.DebugModus()) log.DebugAusgabe(QString(), zeile);
}

void HousekeepingParts::naviWatch(int) { teile().navi.schritt(gps_.fix().Geschwindigkeit); }

void HousekeepingParts::senderSaetze(int S) {
  const ProgramValues& v = window_.values();
  // A replayed log counts as output even when the splitter port is closed.
  const bool ausgabe = v.ports.SplitterPort.Offen || !v.LogAbspielDatei.isEmpty();
  teile().sender.schritt(S, v.clock->now().time().second(), v.NaviTyp, ausgabe, TMCEmulPuffer());
}

void HousekeepingParts::verkehr(int S) {
  // Must come before the next line: from there on the local variable `lage` hides the method of
  // that name.
  const HaushaltLage l = lage();
  VerkehrsLage lage;
  lage.S = S;
  lage.sekunde = window_.values().clock->now().time().second();
  lage.ausfallZaehler = l.ausfallZaehler;
  lage.eingebettet = window_.values().EmbeddedModus;
  lage.tmcAktiv = l.tmcAktiv;
  lage.virtPortNr = l.virtPortNr;
  lage.fixQualitaet = l.fixQualitaet;
  teile().verkehr.schritt(lage);
}

void HousekeepingParts::tagNacht(int S) {
  ProgramValues& v = window_.values();
  const GpsFix& fix = gps_.fix();
  // The time comes from the clock shift here, whereas senderSaetze and verkehr take their second
  // from values().clock.
  const TagNachtLage lage{fix.Breite, fix.Laenge, !v.LogAbspielDatei.isEmpty(), S, v.clockShift->ZeitJetzt(),
                          gps_.auswertung().einstellungen.zeitzoneStunden};
  teile().tagNacht.schritt(lage, v.GammaFaktor, v.GammaStand);
}

void HousekeepingParts::poiWarnungen(int S) { teile().poi.schritt(S, gps_.fix()); }

void HousekeepingParts::abdunklungEntladen() { nachbarn_.abdunklungEntladen(); }
void HousekeepingParts::dunkelStarten(bool sofort) { nachbarn_.dunkelStarten(sofort); }
bool HousekeepingParts::nachtDesignGeladen() const { return window_.values().NightDesignActive; }
void HousekeepingParts::MOber_Click(int index) { window_.menus().click(MenuArray::MOber, index); }

void HousekeepingParts::POIAnzeige() { nachbarn_.POIAnzeige(); }
void HousekeepingParts::TMC_sortieren() {
  // verkehrsfenster_ is null until setTrafficWindow is called, and calls that only change the
  // window are then dropped.
  if (verkehrsfenster_ != nullptr) verkehrsfenster_->sortieren();
}
void HousekeepingParts::WarnShow(const QString& bild, const QString& text) { nachbarn_.WarnShow(bild, text); }
void HousekeepingParts::tonSpielen(const QString& datei) { nachbarn_.tonSpielen(datei); }

bool HousekeepingParts::trackingAktiv() const { return window_.menus().ticked(MenuArray::MExtra, kExtraTracking); }
bool HousekeepingParts::InternetVerbunden() { return SystemAPI::InternetVerbunden(); }
void HousekeepingParts::pause(int ms) { Pause(ms); }
QString HousekeepingParts::trackingServer() const { return readMakerAddresses().MakerServer; }

int HousekeepingParts::NaviFensterSuchen() { return nachbarn_.NaviFensterSuchen(); }
int HousekeepingParts::InternetTMCStatus() const { return verkehr_.empfang.internetIndex; }
void HousekeepingParts::InternetTMCLesen() { internet_.InternetTMCLesen(); }
void HousekeepingParts::NaviSenden(int modus) { nachbarn_.NaviSenden(modus); }
void HousekeepingParts::sollautstaerkeMerken() { nachbarn_.sollautstaerkeMerken(); }
void HousekeepingParts::programmBeenden() { nachbarn_.programmBeenden(); }

void HousekeepingParts::TMC_Meld_aktualisieren(int index) {
  // The qualification is needed because the member function hides the free one of the same name.
  // `index` is not checked here and must be a row of the table.
  korvian::TMC_Meld_aktualisieren(meldungen_[index], gps_.fix());
}
void HousekeepingParts::TMC_Auswerten(const QByteArray& satz) {
  if (GpsVerkehr* verkehr = gps_.verkehr()) return verkehr->TMC_Auswerten(satz);
  standIn("TMC_Auswerten");
}
bool HousekeepingParts::miniPoiGezeigt() const { return gps_.miniPoiGezeigt(); }
void HousekeepingParts::tmcEingabe(const QByteArray& saetze) { gps_.TMCEingabeAnhaengen(saetze); }

bool HousekeepingParts::sichtbar() const { return verkehrsfenster_ != nullptr && verkehrsfenster_->sichtbar(); }
// Without a traffic window the list counts as empty, matching the answers "not visible" and an
// empty title beside it.
bool HousekeepingParts::picListLeer() const { return verkehrsfenster_ == nullptr || verkehrsfenster_->picListLeer(); }
QString HousekeepingParts::titel() const { return verkehrsfenster_ != nullptr ? verkehrsfenster_->titel() : QString(); }

void HousekeepingParts::TMC_Meldungen_anzeigen() {
  if (verkehrsfenster_ != nullptr) verkehrsfenster_->meldungenAnzeigen();
}
void HousekeepingParts::setzeTitel(const QString& titel) {
  if (verkehrsfenster_ != nullptr) verkehrsfenster_->setzeTitel(titel);
}
void HousekeepingParts::keineMeldungen() {
  if (verkehrsfenster_ != nullptr) verkehrsfenster_->keineMeldungen(window_.values().texts.text(25, 1));
}
void HousekeepingParts::radioLogo(const QString& datei) {
  if (verkehrsfenster_ != nullptr) verkehrsfenster_->radioLogo(datei);
}
void HousekeepingParts::command8Titel(const QString& titel) {
  if (verkehrsfenster_ != nullptr) verkehrsfenster_->setCommand8Caption(titel);
}
// The main window's GPS status while there is no valid position, else its speed.
void HousekeepingParts::geschwindigkeitsZeile(bool ohneFix) {
  if (verkehrsfenster_ == nullptr) return;
  const WindowControl* quelle = window_.control(ohneFix ? QStringLiteral("GPS_Status") : QStringLiteral("Geschwindigkeit"));
  // If the main window lacks the control, the speed line keeps its last text.
  if (quelle != nullptr) verkehrsfenster_->geschwindigkeit(quelle->text());
}

void HousekeepingParts::Hinweis(const QString& text, int category, bool withSound, int seconds) {
  window_.Hinweis(text, category, withSound, seconds);
}

}  // namespace korvian

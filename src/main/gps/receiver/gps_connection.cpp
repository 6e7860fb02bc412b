/*
 * Connects the program to its GPS source, or to a log file played back in its place, and carries
 * out the menu actions around that. Connecting runs from verbinden() through Ablauf(), which
 * handles the day reset and recording, to NMEA_INIT(), which brings up the virtual, splitter, GPS
 * and TMC ports in that order. The set-up can disconnect from inside this chain, so GPSAktiv is
 * tested again after the calls return. Shared state lives in teile_.stand, while the caption of
 * the connect entry decides whether the next click connects or disconnects.
 */
#include "main/gps/receiver/gps_connection.h"

#include "common/text/number_text.h"
#include "common/files/path_functions.h"
#include "common/text/text_functions.h"
#include "common/vb/vb_dates.h"
#include "common/vb/vb_format.h"
#include "main/gps/receiver/status_texts.h"
#include "main/shell/gps_values/tmc_frames.h"
#include "main/shell/gps_values/virtual_ports.h"
#include "main/gps/receiver/whole_write.h"
#include "platform/settings/registry.h"
#include "tracks/track_point.h"

#include <QFile>
#include <QLocale>

namespace korvian {

namespace {

const QString kZeilenende = QStringLiteral("\r\n");
const QString kWahr = QStringLiteral("TRUE");

// Settings the connection reads.
constexpr int kCheckRohdaten = 39;
constexpr int kCheckOffline = 155;
constexpr int kCheckAutoSuche = 200;
constexpr int kCheckTouch = 201;
constexpr int kCheckMeilen = 204;
constexpr int kCheckSplitter = 215;
constexpr int kCheckTmc = 217;
constexpr int kCheckNaviAnsagen = 245;
constexpr int kCheckRdsModul = 247;
constexpr int kCheckEigenerTmcPort = 248;
constexpr int kCheckHinweiseStattBoxen = 249;
constexpr int kWertLogPfad = 45;
constexpr int kWertPortManuell = 210;
constexpr int kWertBaudrate = 211;
constexpr int kWertResetTag = 220;
// First of four consecutive values, 245 to 248, that verkehrsEmpfaengerStarten() reads as
// frequencies; 249 already belongs to the TMC port.
constexpr int kWertTmcSender = 245;
constexpr int kWertTmcPort = 249;
constexpr int kWertProgramm0 = 250;
constexpr int kWertInternetTmc = 255;
constexpr int kWertTrackingBenutzer = 256;
constexpr int kOptionResetTaeglich = 212;
constexpr int kOptionResetBeiVerbindung = 213;

// Menu items.
constexpr int kGpsVerbinden = 2;
constexpr int kGpsPause = 4;
constexpr int kGpsAutoStart = 8;
constexpr int kLogStart = 2;
constexpr int kLogAutomatisch = 3;
constexpr int kLogDatei = 7;
constexpr int kLogAuswertung = 10;
constexpr int kLogNeueDatei = 15;
constexpr int kLogWiedergabe = 18;
constexpr int kMenuAufzeichnung = 8;
constexpr int kOberDesignLaden = 22;
constexpr int kExtraTracking = 2;
constexpr int kExtraUpload = 3;
constexpr int kExtraStatistik = 5;
constexpr int kExtraResetTageskm = 8;

constexpr int kLokationsDienst = 49;
const QString kLocationApi = QStringLiteral("LocationAPI");
const QString kErsteSuchrate = QStringLiteral("4800,n,8,1");
constexpr double kKleinsteSenderMhz = 87;

QString registryProgrammKey(const QString& programmName) {
  return QStringLiteral("Software\\") + programmName + QStringLiteral("\\Programm");
}

}  // namespace

GpsConnection::GpsConnection(const GpsVerbindungsTeile& teile)
    : teile_(teile), suche_(teile.comms, teile.ports, teile.stand, teile.einstellungen, teile.fenster) {
  suche_.standortdienstAnlegen = [] { return std::unique_ptr<Standortdienst>(QtStandortdienst::standard()); };
  suche_.standortQuelleVorhanden = &QtStandortdienst::standardQuelleVorhanden;
}

// ---- GPS menu ----

void GpsConnection::MGPS_Click(int index) {
  switch (index) {
    case kGpsVerbinden:
      // The caption of this entry is the switch: with text(22, 0) the click connects, with
      // anything else it disconnects. verbinden(), trennen() and ComCheck() therefore have to
      // change the caption together with the connection, and verbunden() reads the same text.
      if (teile_.fenster.menueText(GpsMenue::MGPS, kGpsVerbinden) == text(22, 0)) {
        verbinden();
      } else {
        trennen();
      }
      break;
    case kGpsPause:
      pauseUmschalten();
      break;
    case kGpsAutoStart:
      hakenUmschalten(GpsMenue::MGPS, kGpsAutoStart);
      break;
    default:
      break;
  }
}

// Prepares menu and title, clears GPSAktiv and leaves the set-up to Ablauf(), which sets the flag
// again. The loop timer is started last, and only if the flag is still set, since the set-up may
// have disconnected from inside.
void GpsConnection::verbinden() {
  GpsVerbindungsFenster& f = teile_.fenster;
  GpsVerbindungsStand& s = teile_.stand;
  if (wiedergabe()) {
    f.setzeMenueText(GpsMenue::Menu, kMenuAufzeichnung, text(7, 0) + QStringLiteral("..."));
    f.setzeMenueText(GpsMenue::MLog, kLogStart, text(51, 0));
    f.setzeMenueAktiv(GpsMenue::MLog, kLogDatei, false);
    f.setzeMenueAktiv(GpsMenue::MLog, kLogWiedergabe, false);
  } else {
    f.setzeTitel(s.ProgrammName + QStringLiteral(" - ") + SystemAPI::OhneAmpersand(text(22, 0)));
  }
  s.GPSAktiv = false;
  if (f.shiftGehalten()) {
    teile_.einstellungen.setzeCheck(kCheckAutoSuche, true);
    s.GPSPortNr = 0;
  }
  // The caption has to change before Ablauf() runs: when there is no source, gpsPortWaehlen()
  // clicks this same entry to disconnect, and with the old caption that click would start another
  // connect.
  f.setzeMenueText(GpsMenue::MGPS, kGpsVerbinden, text(23, 0));
  teile_.anzeige.verbindungBeginnt();
  // A display refresh still pending (settings applied or the layout changed while disconnected)
  // is drawn first; it must not take the connection's place.
  if (s.AnzeigeAuftrag == 1 || s.AnzeigeAuftrag == 2) {
    // With an order pending, Ablauf() only evaluates and redraws and then returns, so this first
    // call opens nothing. The order is cleared, and the call below does the real set-up.
    Ablauf();
    s.AnzeigeAuftrag = 0;
  }
  Ablauf();
  if (s.GPSAktiv) f.timerSchalten(GpsTimer::AblaufTimer, true);
}

void GpsConnection::trennen() {
  GpsVerbindungsFenster& f = teile_.fenster;
  GpsVerbindungsStand& s = teile_.stand;
  f.setzeMenueText(GpsMenue::MGPS, kGpsVerbinden, text(22, 0));
  if (!wiedergabe()) {
    f.setzeTitel(s.ProgrammName + QStringLiteral(" - ") + SystemAPI::OhneAmpersand(text(23, 0)));
  }
  // Resumed first, so the timer the resume starts is stopped with the others.
  if (s.Pausiert) pauseUmschalten();
  // Read before the timer is stopped, because the final evaluation further down is due only if the
  // loop was running. After a pause it counts as running, since the resume has just switched the
  // timer on.
  const bool lief = f.timerLaeuft(GpsTimer::AblaufTimer);
  f.timerSchalten(GpsTimer::AblaufTimer, false);
  s.GPSAktiv = false;
  f.pause(200);
  if (wiedergabe()) {
    f.setzeMenueText(GpsMenue::MLog, kLogStart, text(52, 0));
    f.setzeMenueText(GpsMenue::Menu, kMenuAufzeichnung, text(7, 0));
    f.setzeMenueAktiv(GpsMenue::MLog, kLogDatei, true);
    f.setzeMenueAktiv(GpsMenue::MLog, kLogWiedergabe, true);
  } else {
    f.setzeTitel(s.ProgrammName);
  }
  if (lief && NMEA_Auswertung) NMEA_Auswertung();
  f.pause(200);
  f.gpsStatus(ohneVerbindungText(text(kTextOhneVerbindung, 1)));
  teile_.anzeige.gpsTempoNull();
}

void GpsConnection::pauseUmschalten() {
  GpsVerbindungsFenster& f = teile_.fenster;
  GpsVerbindungsStand& s = teile_.stand;
  const bool anhalten = !s.Pausiert;
  s.Pausiert = anhalten;
  for (const GpsTimer timer : {GpsTimer::SplitterTimer, GpsTimer::AblaufTimer, GpsTimer::WorkTimer}) {
    f.timerSchalten(timer, !anhalten);
  }
  if (anhalten) {
    f.setzeMenueText(GpsMenue::MGPS, kGpsPause, text(25, 0));
    f.setzeTitel(f.titel() + QStringLiteral(" * ") + SystemAPI::OhneAmpersand(text(24, 0)));
    hinweis(text(37, 2), 2);
  } else {
    const QString titel = f.titel();
    const qsizetype stern = titel.indexOf(u'*');
    // Cuts the title from the blank before the star: in "Prog * X" the star is at index 5, so the
    // first 4 characters remain. The lower bound of 0 matters because left() with a negative
    // length returns the whole string.
    f.setzeTitel(stern < 0 ? titel : titel.left(std::max<qsizetype>(0, stern - 1)));
    f.setzeMenueText(GpsMenue::MGPS, kGpsPause, text(24, 0));
  }
}

// ---- Loop start ----

void GpsConnection::Ablauf() {
  GpsVerbindungsStand& s = teile_.stand;
  if (s.AnzeigeAuftrag != 0) {
    if (NMEA_Auswertung) NMEA_Auswertung();
    teile_.fenster.neuZeichnen();
    return;
  }
  s.GPSAktiv = true;
  tagesReset();
  if (wiedergabe()) {
    teile_.wiedergabe.schliessen();
    teile_.wiedergabe.oeffnen(s.LogAbspielDatei);
    teile_.auswertung.schleifeGestartet(true);
  } else {
    aufzeichnungVorbereiten();
    teile_.auswertung.schleifeGestartet(false);
  }
  s.FahrzeitStart = toDateSerial(teile_.zeit.ZeitJetzt());

  if (s.GPSAktiv) {
    NMEA_INIT();
    programmeStarten();
    // NMEA_INIT() can disconnect on its own, and trennen() evaluates only if the loop timer was
    // running, which verbinden() starts only after this method. This call makes up for the
    // evaluation left out there.
    if (!s.GPSAktiv && NMEA_Auswertung) NMEA_Auswertung();
  } else {
    if (s.Schritt == 0) s.Schritt = 3;
    if (NMEA_Auswertung) NMEA_Auswertung();
  }
  if (!teile_.einstellungen.check(kCheckRohdaten)) {
    if (s.GPSAktiv) {
      hinweis(text(9, 2), 2);
    } else {
      hinweis(text(36, 2), 3);
    }
  }
}

void GpsConnection::tagesReset() {
  GpsEinstellungen& e = teile_.einstellungen;
  const QDate heute = teile_.zeit.ZeitJetzt().date();
  const QString heuteText = QLocale::system().toString(heute, QLocale::ShortFormat);
  // An empty stored day is filled with today, so the very first connection does not count as a new
  // day.
  if (e.wert(kWertResetTag).isEmpty()) e.setzeWert(kWertResetTag, heuteText);
  // Days are compared as short-format text, so any difference counts, even a changed system date
  // format. The stored day moves on only with a reset: if the daily reset is switched on after
  // days without it, the next connection resets.
  const bool neuerTag = e.wert(kWertResetTag) != heuteText && e.option(kOptionResetTaeglich);
  if (neuerTag || e.option(kOptionResetBeiVerbindung)) {
    teile_.auswertung.fix.Tageskm = 0;
    e.setzeWert(kWertResetTag, heuteText);
    hinweis(text(10, 2), 2);
  }
  teile_.auswertung.einstellungen.letzterResetTag = e.wert(kWertResetTag);
}

void GpsConnection::aufzeichnungVorbereiten() {
  GpsEinstellungen& e = teile_.einstellungen;
  // Without a path there is nothing to record to, and a running recording is left alone. The test
  // also makes the MLOG_Click() below a start, as the same entry would stop a recording already
  // running.
  if (LogAktiv() || e.wert(kWertLogPfad).isEmpty()) return;
  if (teile_.fenster.menueHaken(GpsMenue::MLog, kLogNeueDatei)) {
    hinweis(text(1, 2), 2);
    e.setzeWert(kWertLogPfad, SystemAPI::NurPfad(e.wert(kWertLogPfad)) + zeitName());
  }
  if (teile_.fenster.menueHaken(GpsMenue::MLog, kLogAutomatisch)) {
    MLOG_Click(kLogStart);
  } else {
    teile_.fenster.setzeTitel(teile_.stand.ProgrammName + QStringLiteral(" - Log: ") + e.wert(kWertLogPfad));
  }
}

// Programs set to start with the connection, each once per program run.
void GpsConnection::programmeStarten() {
  GpsEinstellungen& e = teile_.einstellungen;
  for (int i = 1; i <= 4; ++i) {
    // For i = 1 the command is value 251 and its switch option 217 + 3 = 220; for i = 4 they are
    // 254 and 229. The run-time value under the same number is "1" once the command was started,
    // which keeps a reconnect from starting it again.
    const int wert = kWertProgramm0 + i;
    if (e.wert(wert).isEmpty() || e.laufzeitWert(wert) == u"1" || !e.option(217 + 3 * i)) continue;
    teile_.dienste.befehlStarten(e.wert(wert));
    e.setzeLaufzeitWert(wert, QStringLiteral("1"));
  }
}

// ---- Port set-up ----

int GpsConnection::NMEA_INIT() {
  GpsVerbindungsStand& s = teile_.stand;
  GpsVerbindungsFenster& f = teile_.fenster;
  s.GPSAktiv = true;
  f.setzeRohdaten(QString());
  // Schritt records the phase of the set-up and is also the result: 0 after a full set-up, 1 if
  // the GPS port failed or there was none to open, 2 if no source was chosen.
  s.Schritt = 3;
  f.debug(QStringLiteral("Open Ports 1 -> ") + QString::number(s.Schritt));
  virtuellerPort();

  s.Schritt = 1;
  f.debug(QStringLiteral("Open Ports 3 -> "));
  bool splitterSchonOffen = false;
  if (s.GPSAktiv) {
    s.Schritt = 3;
    // Read before splitterPort(), which writes the same mark itself; afterwards this instance
    // could not tell its own mark from that of another one.
    splitterSchonOffen = Registry::StringLesen(Registry::HKEY_CURRENT_USER, registryProgrammKey(s.ProgrammName),
                                               QStringLiteral("XPort"), QStringLiteral("FALSE")) == kWahr;
    splitterPort();
    s.Schritt = 1;
    f.debug(QStringLiteral("Open Ports 5 -> "));
  }
  zweiteInstanz(splitterSchonOffen);

  f.debug(QStringLiteral("Open Ports 6 -> "));
  bool gpsOffen = true;
  if (s.GPSAktiv) {
    if (!wiedergabe()) {
      if (!gpsPortWaehlen()) {
        // The early exits go through schleifenZustand() as well, so the buffer and the data times
        // do not keep values from the previous connection.
        schleifenZustand();
        return s.Schritt;
      }
      const GpsPortOeffnung oeffnung = gpsPortOeffnen();
      if (oeffnung == GpsPortOeffnung::NichtsZuOeffnen) {
        schleifenZustand();
        return s.Schritt;
      }
      gpsOffen = oeffnung == GpsPortOeffnung::Offen;
      tmcPortOeffnen();
    }
    // AblaufTimer is not among these: verbinden() starts it after Ablauf() has returned, when it
    // is known whether the connection holds.
    for (const GpsTimer timer :
         {GpsTimer::SplitterTimer, GpsTimer::WorkTimer, GpsTimer::PlayerTimer, GpsTimer::CommTimer}) {
      f.timerSchalten(timer, true);
    }
    s.Schritt = 4;
    f.debug(QStringLiteral("Open Ports 12 -> "));
    verkehrsEmpfaengerStarten();
    // A GPS port that did not open is reported by the next evaluation.
    s.Schritt = gpsOffen ? 0 : 1;
    f.debug(QStringLiteral("Open Ports 14 -> OK - "));
  }
  schleifenZustand();
  return s.Schritt;
}

// The virtual pair, brought up from its set-up.
void GpsConnection::virtuellerPort() {
  GpsVerbindungsStand& s = teile_.stand;
  GpsPorts& p = teile_.ports;
  teile_.portpaar.hochfahren();
  SystemAPI::VirtuellePorts(p, s.VirtPortNr, s.VirtGPSNr);
  teile_.comms.ComSchliessen(p.VirtPort);
  if (s.VirtGPSNr < 99 && s.VirtPortNr < 99) {
    p.VirtPort.PortNr = s.VirtPortNr;
    teile_.comms.ComOeffnen(p.VirtPort);
    if (!p.VirtPort.Offen) {
      hinweis(text(27, 2), 3);
      return;
    }
    hinweis(text(128, 1) + QStringLiteral(":") + QString::number(s.VirtPortNr) + kZeilenende + text(127, 1) +
                QStringLiteral(":") + QString::number(s.VirtGPSNr),
            2);
    teile_.fenster.debug(QStringLiteral("Open Ports 2 - VirtGPS/VirtPort: ") + QString::number(s.VirtGPSNr) +
                         QStringLiteral(" / ") + QString::number(s.VirtPortNr));
    return;
  }
  // 99 stands for no port. Equal numbers here mean that neither end exists, which raises no
  // message; a difference means that only one end was found and is reported. Both are then set to
  // 99, so later tests such as the one in gpsPortOeffnen() do not see half a pair.
  if (s.VirtGPSNr != s.VirtPortNr) hinweis(text(27, 2), 3);
  s.VirtGPSNr = 99;
  s.VirtPortNr = 99;
}

void GpsConnection::splitterPort() {
  GpsVerbindungsStand& s = teile_.stand;
  GpsPorts& p = teile_.ports;
  GpsEinstellungen& e = teile_.einstellungen;
  if (!e.check(kCheckSplitter)) {
    s.XPortNr = SystemAPI::SplitterEingang();
    return;
  }
  teile_.splitter.hochfahren();
  s.XPortNr = SystemAPI::SplitterEingang();
  teile_.fenster.debug(QStringLiteral("Open Ports 4 -> ") + QString::number(s.XPortNr));
  if (s.XPortNr == 99) {
    if (e.check(kCheckHinweiseStattBoxen)) {
      hinweis(QStringLiteral("XPort2 ") + text(27, 2), 3);
    } else {
      teile_.fenster.meldung(GpsVerbindungsFenster::Symbol::Kritisch, text(28, 2), text(29, 2));
    }
    return;
  }
  const QString key = registryProgrammKey(s.ProgrammName);
  if (Registry::StringLesen(Registry::HKEY_CURRENT_USER, key, QStringLiteral("XPort"), QStringLiteral("FALSE")) ==
      kWahr) {
    return;
  }
  teile_.comms.ComSchliessen(p.SplitterPort);
  p.SplitterPort.PortNr = s.XPortNr;
  teile_.comms.ComOeffnen(p.SplitterPort);
  QStringList liste;
  size_t frei = 1;
  // Slots 1 to 8 are emptied first, since fewer outputs than last time would leave old numbers
  // behind. Filling starts at slot 1: outputs 5 and 6 go to slots 1 and 2, slots 3 to 8 stay 0,
  // and the hint lists "5,6".
  for (size_t i = 1; i <= 8; ++i) p.PortTabelle[i] = 0;
  for (const quint8 ausgang : SystemAPI::SplitterAusgaenge()) {
    p.PortTabelle[frei++] = ausgang;
    liste.append(QString::number(ausgang));
  }
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, QStringLiteral("XPort"), kWahr);
  hinweis(QStringLiteral("XPort2 ") + teile_.fenster.textVorlage(text(30, 2), QString::number(s.XPortNr)) +
              kZeilenende + teile_.fenster.textVorlage(text(31, 2), liste.join(u',')),
          2);
}

// Another instance that took the splitter and searches its port: this one stops quietly.
void GpsConnection::zweiteInstanz(bool splitterSchonOffen) {
  GpsEinstellungen& e = teile_.einstellungen;
  // The mark alone is not enough, since it is only a stored text: another instance must also be
  // running, and this one must be set to search.
  if (!e.check(kCheckAutoSuche) || !splitterSchonOffen || !teile_.dienste.andereInstanzLaeuft()) return;
  // With the search off and the manual port at 0, gpsPortWaehlen() finds no source and
  // disconnects, unless a separate TMC port is set. That is how this instance comes to rest.
  e.setzeCheck(kCheckAutoSuche, false);
  e.setzeWert(kWertPortManuell, QStringLiteral("0"));
  if (e.check(kCheckHinweiseStattBoxen)) {
    hinweis(text(33, 2), 3);
  } else {
    teile_.fenster.meldung(GpsVerbindungsFenster::Symbol::Information, text(34, 2), text(35, 2));
  }
  teile_.stand.Schritt = 2;
}

// The GPS source: searched, set by hand, or none (which disconnects). False when the set-up
// ends here.
bool GpsConnection::gpsPortWaehlen() {
  GpsVerbindungsStand& s = teile_.stand;
  GpsVerbindungsFenster& f = teile_.fenster;
  GpsEinstellungen& e = teile_.einstellungen;
  if (e.check(kCheckAutoSuche)) {
    const std::array<std::pair<GpsMenue, int>, 3> gesperrt = {
        {{GpsMenue::MLog, kLogWiedergabe}, {GpsMenue::MLog, kLogDatei}, {GpsMenue::MOber, kOberDesignLaden}}};
    // The three entries are locked only for the length of the search and enabled again whatever it
    // found; a return added between the two loops would leave them locked.
    for (const auto& [menue, index] : gesperrt) f.setzeMenueAktiv(menue, index, false);
    suche_.ComPortAuto();
    for (const auto& [menue, index] : gesperrt) f.setzeMenueAktiv(menue, index, true);
    f.debug(QStringLiteral("Open Ports 7 -> ") + QString::number(s.GPSPortNr));
  } else if (const int manuell = static_cast<int>(SystemAPI::ZahlAusText(e.wert(kWertPortManuell))); manuell > 0) {
    teile_.ports.GPSPort.PortNr = static_cast<qint16>(manuell);
    QString titel = f.titel();
    // "Prog - COM3" with port 5 becomes "Prog - COM5", as everything after the first "COM" is cut
    // off; a title without it gets " - COM5" appended.
    const qsizetype com = titel.indexOf(QStringLiteral("COM"));
    titel = com >= 0 ? titel.left(com + 3) + QString::number(manuell)
                     : titel + QStringLiteral(" - COM") + QString::number(manuell);
    f.setzeTitel(titel);
    s.GPSPortNr = manuell;
    if (e.check(kCheckTmc)) s.TMCAktiv = true;
    f.debug(QStringLiteral("Open Ports 8 -> "));
  } else if (!e.check(kCheckEigenerTmcPort)) {
    s.Schritt = 2;
    // The caption already stands for connected, so this click ends in trennen(), which clears
    // GPSAktiv. With a separate TMC port this branch is not entered, and the set-up goes on
    // without a GPS source.
    MGPS_Click(kGpsVerbinden);
    return false;
  }
  f.debug(QStringLiteral("Open Ports 9 -> ") + QString::number(s.Schritt) + QStringLiteral(" / Start: ") +
          (s.GPSAktiv ? QStringLiteral("True") : QStringLiteral("False")));
  s.Schritt = 2;
  return s.GPSAktiv;
}

// Opens the GPS port at the receiver's rate, the forwarding ports at the same rate.
GpsConnection::GpsPortOeffnung GpsConnection::gpsPortOeffnen() {
  GpsVerbindungsStand& s = teile_.stand;
  GpsPorts& p = teile_.ports;
  const W32Comms& c = teile_.comms;
  s.Schritt = 1;
  // TMCPort is closed here too, so tmcPortOeffnen() has to come after this method; the other way
  // round its port would be shut again at once.
  c.ComSchliessen(p.GPSPort);
  c.ComSchliessen(p.TMCPort);
  // 0 and numbers above 50 mean that there is no GPS port to open. With a separate TMC port the
  // set-up still goes on, and the range test further down returns Offen without a serial open, so
  // the TMC port can run by itself.
  if ((s.GPSPortNr == 0 || s.GPSPortNr > 50) && !teile_.einstellungen.check(kCheckEigenerTmcPort)) {
    return GpsPortOeffnung::NichtsZuOeffnen;
  }
  // A search that found no receiver leaves the location service's name in place of a rate; the
  // port known from the last connection then opens at the first rate a search tries, instead of
  // failing for want of one.
  const QString gespeichert = teile_.einstellungen.wert(kWertBaudrate);
  const QString rate = gespeichert == kLocationApi ? kErsteSuchrate : gespeichert;
  p.GPSPort.Einstellung = rate;
  teile_.fenster.debug(QStringLiteral("Open Ports 10 -> ") + rate);
  const auto mitRate = [&](ComPortRec& port, bool vorhanden) {
    if (!vorhanden || !port.Offen) return;
    c.ComSchliessen(port);
    port.Einstellung = rate;
    c.ComOeffnen(port);
  };
  mitRate(p.SplitterPort, s.XPortNr < 99);
  mitRate(p.VirtPort, s.VirtPortNr < 99);
  teile_.fenster.ereignisse();
  // Only 1 to 48 go on to the serial open; any other number that got this far is reported as open.
  if (s.GPSPortNr <= 0 || s.GPSPortNr >= kLokationsDienst) return GpsPortOeffnung::Offen;
  p.GPSPort.PortNr = static_cast<qint16>(s.GPSPortNr);
  c.ComOeffnen(p.GPSPort);
  teile_.fenster.debug(QStringLiteral("Open Ports 11 -> ") + (p.GPSPort.Offen ? QStringLiteral("True") : QStringLiteral("False")) +
                       QStringLiteral("  Port: ") + QString::number(p.GPSPort.PortNr));
  return p.GPSPort.Offen ? GpsPortOeffnung::Offen : GpsPortOeffnung::Fehlgeschlagen;
}

void GpsConnection::tmcPortOeffnen() {
  GpsEinstellungen& e = teile_.einstellungen;
  const QString port = e.wert(kWertTmcPort);
  if (port.isEmpty() || !e.check(kCheckEigenerTmcPort)) return;
  teile_.stand.Schritt = 4;
  teile_.stand.TMCAktiv = true;
  ComPortRec& tmc = teile_.ports.TMCPort;
  tmc.PortNr = static_cast<qint16>(qRound(SystemAPI::ZahlAusText(port)));
  tmc.Einstellung = QStringLiteral("38400,n,8,1");
  teile_.comms.ComOeffnen(tmc);
  hinweis(text(137, 1) + QStringLiteral(" - Port: ") + port, 3);
}

void GpsConnection::verkehrsEmpfaengerStarten() {
  GpsVerbindungsStand& s = teile_.stand;
  GpsEinstellungen& e = teile_.einstellungen;
  GpsPorts& p = teile_.ports;
  const W32Comms& c = teile_.comms;
  VerkehrsSender& sender = teile_.sender;
  if (wiedergabe()) {
    sender.fuerWiedergabe();
  } else if (s.TMCAktiv || e.check(kCheckTmc)) {
    const double minuten = SystemAPI::ZahlAusText(e.wert(kWertInternetTmc));
    // The last download is set back so that 45 s of the interval remain: for 15 minutes, 15 * 60 -
    // 45 = 855 s ago. An interval of 0 puts the time 45 s ahead.
    sender.letzterDownload(teile_.zeit.ZeitJetzt().addMSecs(-qRound64((minuten * 60 - 45) * 1000)));
    if (e.check(kCheckTmc)) {
      if (e.check(kCheckRdsModul)) {
        ComPortRec& ziel = e.check(kCheckEigenerTmcPort) ? p.TMCPort : p.GPSPort;
        for (const QByteArray& rahmen : {TmcFrames::version(), TmcFrames::moduleSetupC(), TmcFrames::moduleSetupA()}) {
          c.ComSchreiben(ziel, rahmen);
        }
      } else if (p.GPSPort.Offen) {
        c.ComSchreiben(p.GPSPort, TmcFrames::version());
      }
    } else if (p.GPSPort.Offen) {
      c.ComSchreiben(p.GPSPort, TmcFrames::stop());
    }
    teile_.fenster.debug(QStringLiteral("Open Ports 13 -> "));
  }
  if (sender.tabelleNeuNoetig()) {
    // Only the first frequency is corrected, and before the loop reads it, so the new table starts
    // with 87.5 if the stored value is below 87.
    if (SystemAPI::ZahlAusText(e.wert(kWertTmcSender)) < kKleinsteSenderMhz) {
      e.setzeWert(kWertTmcSender, QLocale::system().toString(87.5, 'f', 1));
    }
    std::array<double, 4> mhz{};
    for (size_t n = 0; n < mhz.size(); ++n) {
      mhz[n] = SystemAPI::ZahlAusText(e.wert(kWertTmcSender + static_cast<int>(n)));
    }
    sender.tabelleNeu(mhz);
  } else if (p.GPSPort.Offen) {
    if (const auto station = TmcFrames::stationByte(sender.gewaehlteFrequenz())) {
      c.ComSchreiben(p.GPSPort, TmcFrames::tune(*station));
      teile_.fenster.pause(50);
      c.ComSchreiben(p.GPSPort, TmcFrames::tune(*station));
    }
  }
  sender.empfaengerZeit(teile_.clock.tickMs() - 16000);
}

// The end of every set-up: the loop starts from a clean state.
void GpsConnection::schleifenZustand() {
  GpsVerbindungsStand& s = teile_.stand;
  if (teile_.einstellungen.check(kCheckNaviAnsagen)) teile_.dienste.lautstaerkeReferenzMerken();
  // Bytes left from an earlier connection would otherwise be read as the start of the new data.
  // Both data times then get the same tick, so the gap between them is 0 and not the time since
  // the last connection.
  teile_.puffer.clear();
  s.VorigeDatenZeit = s.LetzteDatenZeit = teile_.clock.tickMs();
  teile_.auswertung.portGeoeffnet();
  teile_.anzeige.schleifeBeginnt();
  teile_.dienste.poiBoxZuruecksetzen();
  if (teile_.dienste.einteilungAendernAktiv()) teile_.dienste.MTMaus_Click(1);
}

// Tests the GPS port by opening it briefly, forgets its number on an error, then runs a full
// set-up and disconnects again. The caption is turned to the connected text first, because both
// NMEA_INIT() and the last step here disconnect by a click that depends on it.
void GpsConnection::ComCheck() {
  GpsVerbindungsStand& s = teile_.stand;
  GpsVerbindungsFenster& f = teile_.fenster;
  const W32Comms& c = teile_.comms;
  c.ComOeffnen(teile_.ports.GPSPort);
  if (teile_.ports.GPSPort.Fehler != 0) s.GPSPortNr = 0;
  c.ComSchliessen(teile_.ports.GPSPort);
  if (f.menueText(GpsMenue::MGPS, kGpsVerbinden) == text(22, 0)) {
    f.setzeMenueText(GpsMenue::MGPS, kGpsVerbinden, text(23, 0));
  }
  NMEA_INIT();
  c.ComOeffnen(teile_.ports.GPSPort);
  if (s.GPSPortNr > 80) s.GPSPortNr -= 80;
  // Clicks only if still connected: if NMEA_INIT() has disconnected already, the click would
  // connect again.
  if (f.menueText(GpsMenue::MGPS, kGpsVerbinden) == text(23, 0)) MGPS_Click(kGpsVerbinden);
}

// Removes the text that verbinden() put behind the program name and keeps what was appended since:
// "Prog - X - COM5" becomes "Prog - COM5", X being text(22, 0). Any other title stays as it is.
void GpsConnection::empfangBeginnt() {
  GpsVerbindungsFenster& f = teile_.fenster;
  const QString verbinden = teile_.stand.ProgrammName + QStringLiteral(" - ") + SystemAPI::OhneAmpersand(text(22, 0));
  const QString titel = f.titel();
  if (titel.startsWith(verbinden)) f.setzeTitel(teile_.stand.ProgrammName + titel.mid(verbinden.size()));
}

// ---- What the loop asks of the connection ----

bool GpsConnection::verbunden() const {
  return teile_.fenster.menueText(GpsMenue::MGPS, kGpsVerbinden) == text(23, 0);
}

bool GpsConnection::ComOeffnen(ComPortRec& port) {
  teile_.comms.ComOeffnen(port);
  return port.Offen;
}

void GpsConnection::ComSchliessen(ComPortRec& port) { teile_.comms.ComSchliessen(port); }

void GpsConnection::ComSchreiben(ComPortRec& port, QByteArrayView daten) {
  ganzSchreiben(teile_.comms, port, daten);
}

void GpsConnection::standortdienstNeu() {
  // The old service is destroyed before the new one is created, so the two do not exist side by
  // side; the assignment alone would build the new one first. Without a factory none is left.
  teile_.stand.standortdienst.reset();
  if (suche_.standortdienstAnlegen) teile_.stand.standortdienst = suche_.standortdienstAnlegen();
}

void GpsConnection::standortdienstFreigeben() { teile_.stand.standortdienst.reset(); }

// ---- Recording menu ----

void GpsConnection::MLOG_Click(int index) {
  switch (index) {
    case kLogStart:
      if (wiedergabe()) {
        MGPS_Click(kGpsVerbinden);
      } else if (LogAktiv()) {
        aufzeichnungStoppen();
      } else {
        aufzeichnungStarten();
      }
      break;
    case kLogAutomatisch:
    case 13:
    case 14:
    case kLogNeueDatei:
      hakenUmschalten(GpsMenue::MLog, index);
      break;
    case kLogDatei:
      logDateiWaehlen();
      break;
    case kLogAuswertung:
      logAuswerten();
      break;
    case kLogWiedergabe:
      logWiedergeben();
      break;
    default:
      break;
  }
}

// The menus are switched to recording before the file is opened. If the path is empty or the open
// fails, aufzeichnungStoppen() puts them back and returns early, as no file is open.
void GpsConnection::aufzeichnungStarten() {
  GpsVerbindungsFenster& f = teile_.fenster;
  f.setzeMenueText(GpsMenue::MLog, kLogStart, text(51, 0));
  f.setzeMenueAktiv(GpsMenue::MLog, kLogStart, true);
  f.setzeMenueText(GpsMenue::Menu, kMenuAufzeichnung, text(8, 0) + QStringLiteral("..."));
  f.setzeMenueAktiv(GpsMenue::MLog, kLogWiedergabe, false);
  f.setzeMenueAktiv(GpsMenue::MLog, kLogDatei, false);
  const QString pfad = teile_.einstellungen.wert(kWertLogPfad);
  if (pfad.isEmpty() || !teile_.log.oeffnen(pfad)) {
    hinweis(kLogFehler, 3);
    aufzeichnungStoppen();
    return;
  }
  f.setzeTitel(teile_.stand.ProgrammName + QStringLiteral(" - Log: ") + pfad);
}

void GpsConnection::aufzeichnungStoppen() {
  GpsVerbindungsFenster& f = teile_.fenster;
  f.setzeMenueText(GpsMenue::MLog, kLogStart, text(52, 0));
  f.setzeMenueText(GpsMenue::Menu, kMenuAufzeichnung, text(8, 0));
  f.setzeMenueAktiv(GpsMenue::MLog, kLogDatei, true);
  f.setzeMenueAktiv(GpsMenue::MLog, kLogWiedergabe, true);
  if (!teile_.log.offen()) return;
  // Path and size are taken while the file is still open, and an empty file is removed only after
  // closing, since some platforms refuse to delete an open one.
  const QString pfad = teile_.log.pfad();
  const qint64 laenge = teile_.log.groesse();
  teile_.log.schliessen();
  if (laenge == 0) QFile::remove(pfad);
}

void GpsConnection::logDateiWaehlen() {
  GpsVerbindungsFenster& f = teile_.fenster;
  GpsEinstellungen& e = teile_.einstellungen;
  const QString vorschlag = e.check(kCheckTouch) ? zeitName() : e.wert(kWertLogPfad);
  const std::optional<QString> datei = f.dateiSpeichern(vorschlag, kLogFilter, logOrdner());
  if (!datei || datei->isEmpty()) {
    e.setzeWert(kWertLogPfad, QString());
    teile_.stand.LogAbspielDatei.clear();
    f.setzeMenueAktiv(GpsMenue::MLog, kLogStart, false);
    f.setzeTitel(teile_.stand.ProgrammName);
    return;
  }
  e.setzeWert(kWertLogPfad, *datei);
  f.setzeMenueAktiv(GpsMenue::MLog, kLogStart, true);
  f.setzeMenueText(GpsMenue::MLog, kLogStart,
                   text(52, 0) + u' ' + SystemAPI::OhneAmpersand(text(8, 0)));
  f.setzeTitel(teile_.stand.ProgrammName + QStringLiteral(" - Log: ") + *datei);
  teile_.stand.LogAbspielDatei.clear();
  f.setzeMenueText(GpsMenue::Menu, kMenuAufzeichnung, text(8, 0));
}

void GpsConnection::logAuswerten() {
  GpsVerbindungsStand& s = teile_.stand;
  if (s.GPSAktiv) {
    MGPS_Click(kGpsVerbinden);
    s.Schritt = 10;
    if (NMEA_Auswertung) NMEA_Auswertung();
  }
  if (wiedergabe()) wiedergabeAufheben();
  teile_.fenster.timerSchalten(GpsTimer::SplitterTimer, false);
  teile_.fenster.timerSchalten(GpsTimer::WorkTimer, false);
  const std::optional<QString> datei = teile_.fenster.dateiOeffnen(kLogFilter, logOrdner());
  if (!datei || datei->isEmpty()) return;
  // The file is noted only while logAuswertenZeigen() runs and cleared afterwards; left in place,
  // it would stay selected as the playback file.
  s.LogAbspielDatei = *datei;
  teile_.einstellungen.setzeWert(kWertLogPfad, QString());
  teile_.dienste.logAuswertenZeigen();
  s.LogAbspielDatei.clear();
}

void GpsConnection::logWiedergeben() {
  GpsVerbindungsStand& s = teile_.stand;
  GpsVerbindungsFenster& f = teile_.fenster;
  if (s.GPSAktiv) {
    MGPS_Click(kGpsVerbinden);
    f.pause(200);
  }
  const std::optional<QString> datei = f.dateiOeffnen(kLogFilter, logOrdner());
  if (!datei || datei->isEmpty()) {
    wiedergabeAufheben();
    return;
  }
  // Played-back positions never enter the track database.
  if (s.TrackStatus == 1 && s.TrackObjekt) {
    // The order matters: points already held are saved and dropped while the store still accepts
    // writing. With read-only set first, trackSpeicherLeeren() would discard them unsaved.
    trackSpeicherLeeren();
    s.TrackObjekt->setReadOnly(true);
  }
  s.LogAbspielDatei = *datei;
  const QString wiedergabeText = SystemAPI::OhneAmpersand(text(7, 0));
  f.setzeMenueAktiv(GpsMenue::MLog, kLogStart, true);
  f.setzeMenueText(GpsMenue::MLog, kLogStart, text(52, 0) + u' ' + wiedergabeText);
  f.setzeMenueText(GpsMenue::Menu, kMenuAufzeichnung, text(7, 0));
  teile_.einstellungen.setzeWert(kWertLogPfad, QString());
  f.setzeTitel(s.ProgrammName + QStringLiteral(" - ") + wiedergabeText + QStringLiteral(": ") + *datei);
  f.pause(200);
  // Depends on wiedergabe() being true by now, so that the entry connects and Ablauf() opens the
  // file; otherwise it would try to start a recording with the path just emptied.
  MLOG_Click(kLogStart);
}

void GpsConnection::wiedergabeAufheben() {
  GpsVerbindungsFenster& f = teile_.fenster;
  teile_.stand.LogAbspielDatei.clear();
  f.setzeMenueAktiv(GpsMenue::MLog, kLogStart, false);
  f.setzeMenueText(GpsMenue::MLog, kLogStart, text(52, 0));
  f.setzeTitel(teile_.stand.ProgrammName);
  f.setzeMenueText(GpsMenue::Menu, kMenuAufzeichnung, text(8, 0));
  teile_.wiedergabe.schliessen();
}

// ---- Extras menu ----

void GpsConnection::MExtra_Click(int index) {
  switch (index) {
    case kExtraTracking:
      trackingUmschalten();
      break;
    case kExtraUpload:
      teile_.dienste.GPS_Tracking(true, false);
      break;
    case kExtraStatistik:
      teile_.dienste.statistikZeigen(teile_.stand.EmbeddedModus && teile_.stand.DialogParameter == 20);
      break;
    case kExtraResetTageskm:
      Kilometer_DblClick();
      break;
    default:
      break;
  }
}

void GpsConnection::trackingUmschalten() {
  GpsVerbindungsFenster& f = teile_.fenster;
  GpsEinstellungen& e = teile_.einstellungen;
  // The setting is read at each call, not once, so the hint after the forced switch to offline
  // below already says " (Offline)".
  const auto modus = [&e] { return e.check(kCheckOffline) ? QStringLiteral(" (Offline)") : QStringLiteral(" (Online)"); };
  if (f.menueHaken(GpsMenue::MExtra, kExtraTracking)) {
    f.setzeMenueHaken(GpsMenue::MExtra, kExtraTracking, false);
    if (teile_.stand.TrackStatus == 1 && teile_.stand.TrackObjekt) trackSpeicherLeeren();
    hinweis(text(46, 2) + modus(), 2);
    return;
  }
  if (e.wert(kWertTrackingBenutzer).isEmpty() && !e.check(kCheckOffline)) {
    hinweis(text(49, 2) + QStringLiteral(" (No User)"), 3);
    e.setzeCheck(kCheckOffline, true);
  }
  hinweis(text(47, 2) + modus(), 2);
  f.setzeMenueHaken(GpsMenue::MExtra, kExtraTracking, true);
}

// Closes the playback file but keeps LogAbspielDatei, so the same file can be played again;
// wiedergabeAufheben() forgets the choice as well.
void GpsConnection::wiedergabeSchliessen() {
  teile_.wiedergabe.schliessen();
  teile_.fenster.setzeMenueAktiv(GpsMenue::MLog, kLogDatei, true);
  teile_.fenster.setzeMenueAktiv(GpsMenue::MLog, kLogWiedergabe, true);
}

void GpsConnection::wiedergabeVerlassen() {
  wiedergabeAufheben();
  GpsVerbindungsStand& s = teile_.stand;
  if (s.TrackStatus == 1 && s.TrackObjekt) {
    // Played-back points are dropped without saving, and only then does the store become writable
    // again. Calling trackSpeicherLeeren() after setReadOnly(false) would save them.
    s.TrackObjekt->Clear();
    s.TrackObjekt->setReadOnly(false);
  }
}

// The points held are saved (unless the store is read-only) and dropped.
void GpsConnection::trackSpeicherLeeren() {
  // The caller must have checked TrackObjekt for null, as it is dereferenced at once.
  TrackPoint& track = *teile_.stand.TrackObjekt;
  if (!track.ReadOnly()) track.SaveTrackPoints(true);
  track.Clear();
}

void GpsConnection::Kilometer_DblClick() {
  GpsFix& fix = teile_.auswertung.fix;
  fix.Tageskm = 0;
  const QString einheit = teile_.einstellungen.check(kCheckMeilen) ? QStringLiteral(" miles") : QStringLiteral(" km");
  teile_.fenster.kilometerText(Format(fix.Tageskm, QStringLiteral("0.000")) + QStringLiteral(" / ") +
                               Format(fix.Gesamtkm, QStringLiteral("0.0")) + einheit);
}

void GpsConnection::hakenUmschalten(GpsMenue menue, int index) {
  teile_.fenster.setzeMenueHaken(menue, index, !teile_.fenster.menueHaken(menue, index));
}

QString GpsConnection::logOrdner() const { return teile_.stand.ProgrammPfad + QStringLiteral("/Log"); }

QString GpsConnection::zeitName() const {
  const QDateTime jetzt = teile_.zeit.ZeitJetzt();
  // With the year first the names sort by time. The finest unit is the minute, so two calls within
  // the same minute give the same name.
  return jetzt.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".log");
}

}  // namespace korvian

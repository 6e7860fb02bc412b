/*
 * Finds the GPS source and leaves the outcome in stand_.GPSPortNr, with the matching rate or
 * LocationAPI in setting 211. ComPortAuto tries the known port, then a stored location service,
 * then scans ports 1 to 30 in up to six rate rounds, with the location service as the last resort.
 * For a port, probe opens it, sends a modem query and hands the growing buffer to probeAuswerten
 * for classification. PortStatus carries exclusions from one round to the next. The rate travels
 * through setting 211, so that must be written before a port is opened.
 */
#include "main/gps/receiver/port_search.h"

#include "main/shell/gps_values/tmc_frames.h"
#include "main/shell/gps_values/virtual_ports.h"

#include <QByteArrayView>

namespace korvian {

namespace {

const QString kZeilenende = QStringLiteral("\r\n");
const QString kLocationApi = QStringLiteral("LocationAPI");
const QString kPraesenzRate = QStringLiteral("14400,n,8,1");
// Round 0 keeps the stored rate; rounds 1..5 try these.
const std::array<QString, 6> kRaten = {QString(),
                                       QStringLiteral("4800,n,8,1"),
                                       QStringLiteral("38400,n,8,1"),
                                       QStringLiteral("9600,n,8,1"),
                                       QStringLiteral("19200,n,8,1"),
                                       QStringLiteral("57600,n,8,1")};
constexpr int kWert210 = 210;
constexpr int kWert211 = 211;
constexpr int kCheckTmc = 217;
// ComPortAuto and probe take a result above 1 as a receiver found, so the codes for failures must
// stay at or below 1.
constexpr int kSirfErgebnis = 25;
constexpr int kSirfEineGrenze = 24;
constexpr int kNmeaErgebnis = 10;
constexpr int kModem = -2;
constexpr int kNichtOffen = -5;
constexpr int kUebersprungen = -10;
constexpr int kSirfPortVersatz = 80;

bool bekannterSatz(QByteArrayView typ) {
  for (const char* bekannt : {"GGA", "RMC", "VTG", "GSA", "GSV", "GLL", "RMB", "BOD"}) {
    if (typ == QByteArrayView(bekannt)) return true;
  }
  return false;
}

}  // namespace

void probeAuswerten(QByteArray& b, PortProbe& probe) {
  // A modem's OK is far shorter than the 60-byte limit below, so it has to be looked for first.
  if (b.contains("OK\r\n")) {
    probe.ergebnis = kModem;
  }
  if (b.size() <= 60) return;
  // The pattern is the end of one SiRF frame followed directly by the start of the next. The first
  // look that sees it gives 24 and the next gives 25, even without new bytes, as long as b still
  // holds it.
  if (b.contains("\xB0\xB3\xA0\xA2")) {
    probe.ergebnis = probe.ergebnis == kSirfEineGrenze ? kSirfErgebnis : kSirfEineGrenze;
  }
  // The length is given because the pattern contains a zero byte, at which a plain C string would
  // end.
  if (b.contains(QByteArrayView("$\x12\x01\x00\x13\xB0\xB3", 7))) {
    probe.sirfStatus = true;
  }
  if (TmcFrames::isModemProbeRejection(b)) {
    probe.tmcEmpfaenger = true;
  }
  const qsizetype p = b.indexOf('$');
  // A second '$' shows that another sentence has begun. Searching from p + 2 also guarantees that
  // b holds at least p + 3 bytes, so the slice length below cannot be negative.
  const qsizetype q = p < 0 ? -1 : b.indexOf('$', p + 2);
  if (p >= 0 && q >= 0) {
    // Skips '$' and the two talker letters: in $GPGGA the type GGA starts at p + 3.
    if (bekannterSatz(QByteArrayView(b).sliced(p + 3, std::min<qsizetype>(3, b.size() - p - 3)))) {
      ++probe.saetze;
    }
    if (probe.saetze > 0) probe.ergebnis = kNmeaErgebnis;
    // Emptied for unknown types too, so the next look starts with fresh data; the count in saetze
    // survives.
    b.clear();
  }
}

void PortSuche::ComPortAuto() {
  fenster_.timerSchalten(GpsTimer::CommTimer, false);
  if (stand_.XPortNr == 0) stand_.XPortNr = SystemAPI::SplitterEingang();
  // Exclusions are worked out afresh for each search. Index 0 stays unused because port numbers
  // begin at 1.
  PortStatus.fill(0);
  for (int n = 1; n < static_cast<int>(PortStatus.size()); ++n) {
    if (ports_.inPortTabelle(n) || n == stand_.XPortNr) PortStatus[static_cast<size_t>(n)] = 2;
  }
  fenster_.debug(QStringLiteral("PortInit 1"));
  if (bekannterPort() || standortdienstZuerst()) return;

  const QString& programm = stand_.ProgrammName;
  fenster_.setzeTitel(programm + text(70, 1));
  const QString gespeichert = einstellungen_.wert(kWert211);
  // A search that starts while connected ends when the user disconnects.
  const bool abbrechbar = stand_.GPSAktiv;
  int ergebnis = 0;
  int port = 0;
  // Stays 10 until probe changes it: 0 for a port that opened but gave nothing usable, 1 for a
  // SiRF status pattern.
  int marke = 10;
  bool gefunden = false;
  bool alleRunden = true;
  for (int r = 0; r <= 5 && !gefunden; ++r) {
    const QString rate = einstellungen_.wert(kWert211);
    // Round 0 is skipped if the stored rate is 4800, which round 1 would only repeat, or
    // LocationAPI, which is no serial rate.
    if (r == 0 && (rate == kRaten[1] || rate == kLocationApi)) r = 1;
    if (Suchmodus) {
      einstellungen_.setzeWert(kWert211, kPraesenzRate);
    } else if (r > 0) {
      einstellungen_.setzeWert(kWert211, kRaten[static_cast<size_t>(r)]);
    }
    marke = 10;
    ports_.GPSPort.Einstellung = einstellungen_.wert(kWert211);
    for (int n = 1; n < static_cast<int>(PortStatus.size()); ++n) {
      if (PortStatus[static_cast<size_t>(n)] != 0) {
        ergebnis = kUebersprungen;
        continue;
      }
      fenster_.ereignisse();
      // Event handling can clear GPSAktiv at any time, but a disconnect takes effect here, before
      // the next port, and not within a probe.
      if (abbrechbar && !stand_.GPSAktiv) {
        // A search broken off found nothing: the rate that worked last stays stored, not the
        // rate this round was trying.
        einstellungen_.setzeWert(kWert211, gespeichert);
        stand_.GPSPortNr = 77;
        titelOhneSuche();
        fenster_.ereignisse();
        return;
      }
      ergebnis = probe(n, marke);
      port = n;
      // The scan must stop at once: probe left this port open, and port and ergebnis have to keep
      // its values for the code after the loops.
      if (!Suchmodus && ergebnis > 1) {
        gefunden = true;
        break;
      }
      fenster_.pause(500);
    }
    // The presence scan ends after one round. The rate is put back before ComOeffnen so that the
    // GPS port reopens with its stored setting and not with 14400.
    if (Suchmodus) {
      comms_.ComSchliessen(ports_.GPSPort);
      ports_.GPSPort.Einstellung = gespeichert;
      einstellungen_.setzeWert(kWert211, gespeichert);
      if (stand_.GPSPortNr > 0 && stand_.GPSPortNr <= ComPortTabelle::kMaxPortNr) {
        ports_.GPSPort.PortNr = static_cast<qint16>(stand_.GPSPortNr);
        comms_.ComOeffnen(ports_.GPSPort);
      }
      titelOhneSuche();
      fenster_.ereignisse();
      return;
    }
    // With marke still 10, no port was open and silent, so another rate has nothing to try.
    // Clearing alleRunden keeps setting 211 from being reset to 4800 below.
    if (!gefunden && marke == 10) {
      alleRunden = false;
      break;
    }
    if (!gefunden) fenster_.setzeRohdaten(QString());
  }
  // After the last round the setting holds 57600. Storing 4800 instead makes the next search begin
  // at round 1.
  if (!gefunden && alleRunden) einstellungen_.setzeWert(kWert211, kRaten[1]);

  if (ergebnis == kSirfErgebnis || ergebnis == kSirfEineGrenze) {
    // The protocol is encoded in the number: SiRF on port 20 is stored as 100, NMEA on port 20 as
    // 20.
    stand_.GPSPortNr = port + kSirfPortVersatz;
    fenster_.setzeTitel(programm);
    rohdatenAnhaengen(QStringLiteral("..SIRF!") + kZeilenende);
  } else if (ergebnis == kNmeaErgebnis) {
    einstellungen_.setzeWert(kWert210, QString::number(port));
    stand_.GPSPortNr = port;
    rohdatenAnhaengen(QStringLiteral("..OK!") + kZeilenende);
    if (stand_.TMCAktiv) rohdatenAnhaengen(QStringLiteral("TMC/RDS..OK!") + kZeilenende);
    fenster_.setzeTitel(programm + QStringLiteral(" - COM") + QString::number(port) +
                        (marke == 1 ? text(71, 1) : QString()));
  } else if (!standortQuelleVorhanden || !standortQuelleVorhanden()) {
    stand_.GPSPortNr = 55;
    titelOhneSuche();
    fenster_.ereignisse();
    return;
  } else {
    standortdienstWaehlen();
    einstellungen_.setzeWert(kWert211, kLocationApi);
  }
  fenster_.neuZeichnen();
  fenster_.pause(500);
}

// Opening is the whole test: no data is read, so true means only that Fehler is 0. On failure the
// record is closed again before the scan reuses it.
bool PortSuche::bekannterPort() {
  if (Suchmodus || stand_.GPSPortNr <= 0 || stand_.GPSPortNr > ComPortTabelle::kMaxPortNr) return false;
  ports_.GPSPort.PortNr = static_cast<qint16>(stand_.GPSPortNr);
  comms_.ComOeffnen(ports_.GPSPort);
  if (ports_.GPSPort.Fehler == 0) {
    fenster_.setzeTitel(stand_.ProgrammName + QStringLiteral(" - COM") + QString::number(stand_.GPSPortNr));
    return true;
  }
  comms_.ComSchliessen(ports_.GPSPort);
  fenster_.setzeTitel(stand_.ProgrammName);
  return false;
}

// Unlike standortdienstWaehlen, this accepts the service only if its status is something other
// than kFehlt; otherwise false lets the port scan go ahead.
bool PortSuche::standortdienstZuerst() {
  if (Suchmodus || einstellungen_.wert(kWert211) != kLocationApi) return false;
  if (standortQuelleVorhanden && standortQuelleVorhanden()) {
    stand_.standortdienst.reset();
    fenster_.pause(150);
    stand_.standortdienst = standortdienstAnlegen ? standortdienstAnlegen() : nullptr;
    fenster_.pause(150);
    if (stand_.standortdienst) {
      stand_.standortdienst->hoheGenauigkeit();
      fenster_.pause(250);
      if (stand_.standortdienst->status() != Standortdienst::kFehlt) {
        einstellungen_.setzeCheck(kCheckTmc, false);
        stand_.GPSPortNr = 49;
        fenster_.setzeTitel(stand_.ProgrammName + QStringLiteral(" - Location API"));
        rohdatenAnhaengen(QStringLiteral("Found..Location API") + kZeilenende);
        stand_.standortVerlauf.startwerte();
        fenster_.timerIntervall(GpsTimer::SplitterTimer, 450);
        return true;
      }
    }
  }
  fenster_.debug(QStringLiteral("PortInit 2"));
  comms_.ComSchliessen(ports_.GPSPort);
  fenster_.setzeTitel(stand_.ProgrammName);
  return false;
}

// The location service is the source, whether or not it could be created (the loop then
// finds no data).
void PortSuche::standortdienstWaehlen() {
  stand_.standortdienst.reset();
  fenster_.pause(150);
  stand_.standortdienst = standortdienstAnlegen ? standortdienstAnlegen() : nullptr;
  fenster_.pause(150);
  if (stand_.standortdienst) stand_.standortdienst->hoheGenauigkeit();
  stand_.GPSPortNr = 49;
  stand_.standortVerlauf.startwerte();
  fenster_.timerIntervall(GpsTimer::SplitterTimer, 450);
  fenster_.setzeTitel(stand_.ProgrammName + QStringLiteral(" - Location API"));
  rohdatenAnhaengen(QStringLiteral("Found..Location API") + kZeilenende);
}

int PortSuche::probe(int n, int& rundenMarke) {
  ComPortRec& gps = ports_.GPSPort;
  const auto status = [this, n]() -> int& { return PortStatus[static_cast<size_t>(n)]; };
  fenster_.debug(QStringLiteral("PortInit 4 -> Port ") + QString::number(n));
  ProbeZaehler = 0;
  if (Suchmodus) {
    einstellungen_.setzeWert(kWert211, kPraesenzRate);
    fenster_.setzeRohdaten(text(35, 1) + kZeilenende + text(22, 1) + kZeilenende);
  } else {
    fenster_.setzeRohdaten(text(35, 1) + kZeilenende + text(23, 1) + QStringLiteral(": ") +
                           einstellungen_.wert(kWert211) + kZeilenende);
  }
  fenster_.debug(QStringLiteral("Search Ports 9 -> ") + QString::number(stand_.Schritt));
  rohdatenAnhaengen(QStringLiteral("Port") + QString::number(n) + QStringLiteral("...scan"));
  // Set to 1 before opening, so that the early return below leaves it there and later rounds skip
  // the port. Once the port is open it goes back to 0.
  status() = 1;
  gps.PortNr = static_cast<qint16>(n);
  rohdatenAnhaengen(QStringLiteral("."));
  comms_.ComOeffnen(gps);
  rohdatenAnhaengen(QStringLiteral("."));
  fenster_.ereignisse();
  fenster_.neuZeichnen();
  fenster_.debug(QStringLiteral("Search Ports 10 -> Error: ") + QString::number(gps.Fehler));
  if (gps.Fehler == W32Comms::kNichtGeoeffnet) {
    rohdatenAnhaengen(text(72, 1) + kZeilenende);
    fenster_.neuZeichnen();
    return kNichtOffen;
  }
  PortProbe probe;
  // With such an error code a port that stays mute ends as -1 instead of 0, so it is reported as
  // ..Virtuell? and leaves rundenMarke alone.
  if (gps.Fehler < -1) probe.ergebnis = -1;
  status() = 0;
  fenster_.ereignisse();
  // The return value is dropped, so bytes read before the query never enter b.
  comms_.ComLesen(gps);
  // Asks a modem to send its result codes, and to send them as words, which produces the OK that
  // probeAuswerten looks for.
  comms_.ComSchreiben(gps, "ATV1Q0\r");
  rohdatenAnhaengen(QStringLiteral("GPS?"));
  fenster_.debug(QStringLiteral("Search Ports 11 -> Ask Modem/TMC"));
  fenster_.ereignisse();
  fenster_.neuZeichnen();
  QByteArray b;
  // ProbeZaehler is raised before it is compared with kListenRunden, so a silent port is read 11
  // times. The presence scan reads once.
  do {
    const QByteArray stueck = comms_.ComLesen(gps);
    b += stueck;
    fenster_.debug(QStringLiteral("PortInit 5 -> ") + QString::number(status()) + u' ' +
                   QString::fromLatin1(stueck));
    ++ProbeZaehler;
    if (stand_.GPSAktiv) {
      fenster_.setzeTitel(fenster_.titel() + u'.');
      fenster_.ereignisse();
      fenster_.pause(100);
      fenster_.setzeTitel(stand_.ProgrammName + text(70, 1));
      fenster_.ereignisse();
      fenster_.pause(100);
    }
    probeAuswerten(b, probe);
    if (probe.ergebnis == kModem) {
      // Pushes the counter past the limit to end the loop; status 2 then keeps the modem from
      // being asked again in later rounds.
      ProbeZaehler = kListenRunden + 1;
      status() = 2;
    }
    if (probe.sirfStatus) rundenMarke = 1;
    if (probe.tmcEmpfaenger) stand_.TMCAktiv = true;
  } while (probe.ergebnis != kSirfErgebnis && probe.ergebnis != kNmeaErgebnis && !Suchmodus &&
           ProbeZaehler <= kListenRunden);
  if (!Suchmodus && probe.ergebnis > 1) return probe.ergebnis;
  if (probe.ergebnis == 0) {
    rohdatenAnhaengen(QStringLiteral("..No GPS!") + kZeilenende);
    rundenMarke = 0;
  } else if (probe.ergebnis == kModem) {
    rohdatenAnhaengen(QStringLiteral("..Modem!") + kZeilenende);
  } else {
    rohdatenAnhaengen(QStringLiteral("..Virtuell?") + kZeilenende);
  }
  comms_.ComSchliessen(gps);
  fenster_.neuZeichnen();
  return probe.ergebnis;
}

void PortSuche::titelOhneSuche() {
  QString titel = fenster_.titel();
  const QString suche = text(70, 1);
  // Every string contains an empty search text, so without the first check an empty text would
  // replace any title.
  if (!suche.isEmpty() && titel.contains(suche)) titel = stand_.ProgrammName;
  fenster_.setzeTitel(titel);
}

void PortSuche::rohdatenAnhaengen(const QString& text) {
  fenster_.setzeRohdaten(fenster_.rohdaten() + text);
}

}  // namespace korvian

/*
 * Passes each sentence with a correct checksum on to statistics, track, PC clock, log, splitter
 * and virtual port. `nachSatz` decides from the settings and the loop's situation which of them
 * get it, and the private methods do the work. Two record buffers travel with the sentences:
 * `TMCLogPuffer` goes with the next line written to the log, `TMCEmulPuffer` with the next
 * forwarded GGA.
 */
#include "main/gps/loop/sentence_outputs.h"

#include "main/gps/receiver/whole_write.h"

#include "main/gps/nmea/fix_time.h"

#include <memory>

namespace korvian {

namespace {

const QString kLogSchreibfehler = QStringLiteral("Error Record LOG-File");
// A GGA found this far into the splitter block starts a new block.
constexpr qsizetype kBlockGgaAb = 79;

}  // namespace

void SatzAusgaben::nachSatz(const AuswertungsErgebnis& ergebnis, const NmeaAuswertung& auswertung,
                            const SatzAusgabeLage& lage) {
  using Art = AuswertungsErgebnis::Art;
  if (ergebnis.art == Art::KeinSatz || !ergebnis.pruefsummeStimmt) return;
  if (ergebnis.positionssatz && auswertung.zustand.FixQualitaet > 0) {
    positionAusgeben(auswertung, ergebnis.strecke, lage);
  }
  // Playback is left out because its times are those of the recording.
  if (ergebnis.ersterFix && einstellungen.uhrStellen && !lage.wiedergabe && uhr != nullptr) {
    pcUhrNachFix(fixUhrzeit(auswertung.zustand.FixZeitText.view()), lage.pcJetzt, zeit_, *uhr);
  }
  if (lage.gpsAktiv && log.offen() && !lage.wiedergabe && !lage.logAuswertung) {
    loggen(ergebnis.satz, auswertung);
  }
  // 99 stands for no virtual pair, so forwarding then needs the splitter setting.
  if (VirtPortNr < 99 || einstellungen.splitterAktiv) {
    if (spur) spur(QStringLiteral("18 Splitter"));
    if (!einstellungen.nurGgaVtg) {
      weiterleiten(ergebnis.satz, lage.wiedergabe);
    } else if (ergebnis.satz.contains("GGA") || ergebnis.satz.contains("VTG")) {
      weiterleiten(ergebnis.satz, lage.wiedergabe);
    } else if (ergebnis.vtgGebaut) {
      // A sentence of another type is held back, but the VTG built from it goes out in its place.
      weiterleiten(auswertung.gebautesVTG(), lage.wiedergabe);
    }
  }
}

void SatzAusgaben::positionAusgeben(const NmeaAuswertung& auswertung, double strecke,
                                    const SatzAusgabeLage& lage) {
  const GpsAuswertungsZustand& z = auswertung.zustand;
  if (!lage.wiedergabe && statistik) {
    statistik(static_cast<float>(strecke), static_cast<float>(z.VTGGeschwindigkeit),
              auswertung.hoeheBekannt() ? std::optional<float>(static_cast<float>(auswertung.fix.Hoehe)) : std::nullopt);
  }
  if (!einstellungen.tracking || !trackPunkt) return;
  auto punkt = std::make_shared<col_TrackPoints>();
  punkt->setX(static_cast<float>(auswertung.fix.Laenge));
  punkt->setY(static_cast<float>(auswertung.fix.Breite));
  punkt->setKmh(static_cast<qint16>(qRound(z.VTGGeschwindigkeit)));
  punkt->setSats(static_cast<quint8>(z.SatsAnzeige));
  const QTime uhrzeit = fixUhrzeit(z.FixZeitText.view());
  // The fix gives a time of day only; the PC's time supplies the date. An invalid time leaves the
  // point's time unset.
  if (uhrzeit.isValid()) punkt->setZeit(naechsteZeitMitUhrzeit(uhrzeit, lage.pcJetzt));
  // The cast cuts decimals off, while speed and course are rounded: 545.9 m becomes 545, 22.6 km/h
  // becomes 23.
  punkt->setHoehe(static_cast<qint16>(auswertung.fix.Hoehe));
  punkt->setRichtung(static_cast<qint16>(qRound(auswertung.fix.Richtung)));
  trackPunkt(punkt);
}

void SatzAusgaben::loggen(QByteArrayView satz, const NmeaAuswertung& auswertung) {
  // A skipped line leaves `TMCLogPuffer` filled, so its records wait for the next line written.
  if (einstellungen.logNurMitFix && auswertung.zustand.FixQualitaet == 0) return;
  if (einstellungen.logOhneStillstand && auswertung.fix.Geschwindigkeit == 0) return;
  if (!log.zeileSchreiben(TMCLogPuffer, satz)) {
    // Closing makes `log.offen()` false, so the following sentences don't repeat the notice.
    log.schliessen();
    if (hinweis) hinweis(kLogSchreibfehler, 3, true, 120);
    return;
  }
  TMCLogPuffer.clear();
  if (titel) titel(logTitel(programmName, log.pfad(), log.groesse()));
}

void SatzAusgaben::weiterleiten(QByteArrayView satz, bool wiedergabe) {
  // Runs before the append, so a new GGA cuts the block only when the next sentence comes.
  const qsizetype gga = SplitterBlock.indexOf("GGA", kBlockGgaAb);
  if (gga >= 0) {
    const qsizetype dollar = SplitterBlock.lastIndexOf('$', gga);
    // Without a "$" the index is -1, and nothing is removed.
    SplitterBlock.remove(0, std::max<qsizetype>(dollar, 0));
  }
  SplitterBlock.append("\r\n");
  SplitterBlock.append(satz);

  QByteArray ausgabe(satz.toByteArray());
  ausgabe.append("\r\n\n");
  if (satz.contains("GGA")) {
    if (einstellungen.tmcAnSplitter) ausgabe.append(TMCEmulPuffer);
    // Emptied even when the setting keeps the records from being sent.
    TMCEmulPuffer.clear();
  } else if (TMCEmulPuffer.size() > kTmcEmulGrenze) {
    TMCEmulPuffer.clear();
  }
  if (ports_.SplitterPort.Offen) {
    ganzSchreiben(comms_, ports_.SplitterPort, ausgabe);
    if (spur) spur(QStringLiteral("19 Splitter Out OK"));
  }
  if (wiedergabe && ports_.VirtPort.Offen) {
    ganzSchreiben(comms_, ports_.VirtPort, satz.toByteArray() + "\r\n");
  }
}

}  // namespace korvian

// An NMEA log file played back: lines with TMC receiver records read from the file and fed
// into the receive buffer at the pace of the log's seconds, then evaluated.
#include "fuzz/support/fuzz_input.h"
#include "main/gps/logs/playback_pacing.h"
#include "main/gps/nmea/nmea_evaluation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<65536>(data, size, [](korvian::fuzz::FuzzInput input) {
    const double faktor = input.takeByte() % 21;
    const QString path = korvian::fuzz::scratchFile(QStringLiteral("playback.log"), input.rest());
    korvian::NmeaLogZeilen zeilen;
    if (!zeilen.oeffnen(path)) return;
    korvian::LogWiedergabe wiedergabe(zeilen);
    korvian::ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    korvian::UnavailableClockSetter setter;
    korvian::ClockShift zeit(clock, setter);
    korvian::NmeaAuswertung auswertung(zeit);
    korvian::NmeaPuffer puffer;
    const korvian::GpsSchleifenZustand schleife{.gpsAktiv = true, .wiedergabe = true};
    qint64 jetzt = 1000;
    for (int aufruf = 0; aufruf < 20000 && !wiedergabe.amEnde(); ++aufruf, jetzt += 50) {
      wiedergabe.lesen(jetzt, faktor, puffer);
      puffer.begrenzen();
      while (auswertung.NMEA_Auswertung(puffer, schleife).art !=
             korvian::AuswertungsErgebnis::Art::KeinSatz) {
      }
    }
  });
}

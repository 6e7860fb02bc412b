// A receiver's stream as the GPS loop takes it: bytes arrive in chunks, TMC receiver records
// are cut out, then every complete sentence is framed and the rest is cut to its tail. Each
// chunk is also read as a TMC port's text that joins the stream (whole records only, put where
// no record is split). The first byte chooses the chunk size.
#include "fuzz/support/fuzz_input.h"
#include "main/gps/loop/tmc_records.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/gps/nmea/tmc_einschub.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace korvian;

constexpr qsizetype kMaxChunk = 600;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "receiver stream: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    const qsizetype chunk = 1 + input.takeByte() % kMaxChunk;
    const QByteArray stream = input.rest();
    ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    UnavailableClockSetter setter;
    ClockShift zeit(clock, setter);
    NmeaAuswertung auswertung(zeit);
    NmeaPuffer puffer;
    for (qsizetype pos = 0; pos < stream.size(); pos += chunk) {
      const QByteArrayView stueck = QByteArrayView(stream).sliced(pos, std::min(chunk, stream.size() - pos));
      const qsizetype ganz = tmcGanzeRecords(stueck);
      if (ganz < 0 || ganz > stueck.size() || stueck.size() - ganz >= kTmcRecordLaenge) fault("holds back more than a record");
      if (ganz < stueck.size() && stueck[ganz] != '?') fault("holds back what starts no record");
      const qsizetype stelle = tmcEinschubStelle(puffer.view());
      if (stelle < -1 || stelle >= puffer.size()) fault("joins records outside the stream");
      if (stelle >= 0 && puffer.view()[stelle] != '$' && puffer.view()[stelle] != '?') fault("joins records inside a text");
      puffer.append(stueck);
      const TmcSchnitt schnitt = tmcRecordsHerausschneiden(puffer);
      if (schnitt.offen >= 0 && schnitt.offen + kTmcRecordLaenge <= puffer.size()) fault("waits for a whole record");
      for (const QByteArray& record : schnitt.records) {
        if (record.size() != kTmcRecordLaenge || !record.startsWith('?') || !record.endsWith('?')) {
          fault("cut a text that is no record");
        }
      }
      for (;;) {
        const AuswertungsErgebnis ergebnis = auswertung.NMEA_Auswertung(puffer, {.gpsAktiv = true});
        if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
        if (!ergebnis.satz.startsWith('$')) fault("took a text that is no sentence");
      }
      puffer.begrenzen();
      if (puffer.size() > kPufferGrenze) fault("buffer not bounded");
    }
  });
}

// The NMEA evaluation fed as the GPS loop feeds it: bytes arrive in chunks of any size, each
// chunk is evaluated sentence by sentence, an over-full buffer is cut to its tail. The first
// two bytes choose the settings and the chunk sizes.
#include "fuzz/support/fuzz_input.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace korvian;

constexpr qsizetype kMaxChunk = 600;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "NMEA evaluation: %s\n", what);
  std::abort();
}

void checkResult(const NmeaAuswertung& auswertung, const AuswertungsErgebnis& ergebnis) {
  using Art = AuswertungsErgebnis::Art;
  const bool taken = ergebnis.art == Art::Ausgewertet || ergebnis.art == Art::PruefsummenFehler;
  if (taken && (ergebnis.satz.size() >= kMaxSatzLaenge || !ergebnis.satz.startsWith('$'))) {
    fault("took a text that is no sentence");
  }
  if (ergebnis.art == Art::ZuLang && ergebnis.satz.size() < kMaxSatzLaenge) fault("skipped a short line");
  const GpsFix& fix = auswertung.fix;
  if (!std::isfinite(fix.Laenge) || !std::isfinite(fix.Breite) || !std::isfinite(fix.Zeit) ||
      !std::isfinite(ergebnis.strecke)) {
    fault("fix not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    const quint8 mode = input.takeByte();
    fuzz::FuzzChoices choices(input.takeByte());
    const QByteArray bytes = input.rest();

    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(23, 58))};
    UnavailableClockSetter setter;
    const ClockShift zeit{clock, setter};
    NmeaAuswertung auswertung(zeit);
    auswertung.einstellungen.pruefsummePruefen = mode & 0x01;
    auswertung.einstellungen.meilen = mode & 0x02;
    auswertung.einstellungen.geoidAbziehen = mode & 0x04;
    auswertung.einstellungen.resetTaeglich = mode & 0x08;
    auswertung.einstellungen.zeitzoneStunden = (mode & 0x10) ? 5.5 : -9.5;
    auswertung.hinweis = [](const QString&, int, bool, int) {};
    const GpsSchleifenZustand schleife{.gpsAktiv = true, .wiedergabe = (mode & 0x20) != 0,
                                       .logAuswertung = (mode & 0x40) != 0, .standortDienst = (mode & 0x80) != 0};
    auswertung.portGeoeffnet();
    auswertung.schleifeGestartet(schleife.wiedergabe);

    NmeaPuffer puffer;
    for (qsizetype pos = 0; pos < bytes.size();) {
      const qsizetype stueck = std::min(choices.upTo(kMaxChunk), bytes.size() - pos);
      puffer.append(QByteArrayView(bytes).sliced(pos, stueck));
      pos += stueck;
      puffer.begrenzen();
      // Every sentence taken removes at least one byte, so the buffer runs dry within its size.
      qsizetype aufrufe = 0;
      for (;; ++aufrufe) {
        if (aufrufe > kPufferGrenze + kMaxChunk) fault("evaluation stalls on the buffer");
        clock.advanceMs(100);
        const AuswertungsErgebnis ergebnis = auswertung.NMEA_Auswertung(puffer, schleife);
        checkResult(auswertung, ergebnis);
        if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
      }
    }
  });
}

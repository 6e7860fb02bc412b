// Receiver records of a TMC receiver, as the receiver port delivers them: every record passes the
// group assembly with a decoding that makes the entries of multi-group messages; the station
// table keeps its shape and the message buffers their length.
#include "fuzz/support/fuzz_input.h"
#include "main/traffic/testing/tmc_auswertung_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<16 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    testing::TmcAuswertungsStand t;
    t.zustand.empfang.internetIndex = input.takeByte() & 1;
    t.zustand.empfang.uhr = {QDateTime(QDate(2019, 5, 4), QTime(13, 0), Qt::UTC), 4};
    t.antwort = QStringLiteral("Meldung");
    t.tmcDaten = t.ersteGruppenAnlegen();
    const QByteArray rest = input.rest();
    for (qsizetype start = 0; start < rest.size(); start += 11) {
      const QByteArray satz = rest.mid(start + 1, 10);
      const auto quelle = static_cast<TmcQuelle>(static_cast<unsigned char>(rest[start]) % 3);
      t.empfangen(satz, quelle);
      t.uhr.advanceMs(static_cast<unsigned char>(rest[start]) * 40);
      const SenderZeile& s = t.sender();
      if (s.name.size() != 8 || s.textPuffer.size() != 64) fuzz::fail("station buffers changed length");
      for (int i = 1; i <= t.liste.MeldungsAnzahl(); ++i) {
        const Meldung& e = t.liste[i];
        if (e.GroupBuffer.size() > 196 || e.GroupSequence > 6) fuzz::fail("group buffer out of shape");
      }
    }
  });
}

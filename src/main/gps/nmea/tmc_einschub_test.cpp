#include "main/gps/nmea/tmc_einschub.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace korvian {
namespace {

// Records whose data bytes hold "$" or "?" are passed over whole; a record still arriving at the
// end is waited for.
TEST(TmcEinschub, RecordsAreToldFromSentenceBytesWhateverTheirDataBytes) {
  const QByteArray dollar("?\xD3\x12$\x40GPSX?", 10);
  const QByteArray frage("?\xD3?\x80\x00$?CD?", 10);
  const QByteArray kurz("?F\x8C?", 4);
  const struct {
    const char* name;
    QByteArray strom;
    qsizetype stelle;  // tmcEinschubStelle
    qsizetype ganz;    // tmcGanzeRecords
  } cases[] = {
      {"sentence only", "$GPGGA,1*00\r\n", 0, 13},
      {"records in front", dollar + frage + kurz + "$GPGGA", 24, 30},
      {"tail of a sentence first", "*00\r\n" + dollar + "$GP", 15, 18},
      {"no sentence start", "*00\r\n" + dollar, -1, 15},
      {"a record still arriving", dollar + dollar.first(4), 10, 10},
      {"a short report still arriving", dollar + "?F", 10, 10},
      {"a stray ?", QByteArray("?ab$GPGGA,1*00\r\n"), 3, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tmcEinschubStelle(c.strom), c.stelle);
    EXPECT_EQ(tmcGanzeRecords(c.strom), c.ganz);
  }
}

}  // namespace
}  // namespace korvian

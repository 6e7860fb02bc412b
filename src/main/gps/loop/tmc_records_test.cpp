/*
 * Runs the cutter once per table row and compares the records, the start of an unfinished record
 * and the bytes left in the buffer.
 */
#include "main/gps/loop/tmc_records.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The size is given because a NUL inside the text would otherwise end it.
QByteArray bytes(const char* text, qsizetype size) { return QByteArray(text, size); }

TEST(TmcRecords, RecordsAndShortReportsAreCutOutOfTheStream) {
  // The eight data bytes hold CR, LF, NUL and two "?", so neither a line end nor the next "?" may
  // pass for the record's end.
  const QByteArray record = bytes("?\x01\x0d\x0a\x00?\x3f\x1a\x7f?", 10);
  struct Fall {
    const char* name;
    QByteArray puffer;
    QList<QByteArray> records;
    QByteArray rest;
    qsizetype offen = -1;
  };
  // Rows without a last value expect offen -1; an unfinished record behind "$GP" starts at 3.
  const Fall faelle[] = {
      {"inside a sentence", "$GPGGA,1" + record + "23519*47\r\n", {record}, "$GPGGA,123519*47\r\n"},
      {"two in a row", record + record + "$GP", {record, record}, "$GP"},
      {"short frequency report", bytes("$G?F\x8c?P", 7), {bytes("?  F\x8c    ?", 10)}, "$GP"},
      {"short report whose code is a question mark", "?F??$", {bytes("?  F?    ?", 10)}, "$"},
      {"stray question mark before a record", "a?b" + record, {record}, "a?b"},
      {"record still arriving", "$GP" + record.left(6), {}, "$GP" + record.left(6), 3},
      {"short report still arriving", "$GP?F", {}, "$GP?F", 3},
  };
  for (const Fall& fall : faelle) {
    NmeaPuffer puffer;
    puffer.append(fall.puffer);
    const TmcSchnitt schnitt = tmcRecordsHerausschneiden(puffer);
    EXPECT_EQ(schnitt.records, fall.records) << fall.name;
    EXPECT_EQ(schnitt.offen, fall.offen) << fall.name;
    EXPECT_EQ(puffer.view(), fall.rest) << fall.name;
  }
}

}  // namespace
}  // namespace korvian

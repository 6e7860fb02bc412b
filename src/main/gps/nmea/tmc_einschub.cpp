#include "main/gps/nmea/tmc_einschub.h"

#include "main/gps/nmea/nmea_buffer.h"

#include <utility>

namespace korvian {

namespace {

// Scans text over whole records and stray bytes; stops at the first byte for which `halt` holds
// or at a record still arriving. Where it stopped, and whether at such a record.
template <class Halt>
std::pair<qsizetype, bool> ueberRecords(QByteArrayView text, Halt halt) {
  qsizetype i = 0;
  while (i < text.size() && !halt(text[i])) {
    const qsizetype laenge = text[i] == '?' ? tmcRecordBei(text, i) : 0;
    if (laenge < 0) return {i, true};
    i += laenge > 0 ? laenge : 1;
  }
  return {i, false};
}

}  // namespace

qsizetype tmcRecordBei(QByteArrayView text, qsizetype p) {
  if (p + 1 >= text.size()) return -1;
  if (text[p + 1] == 'F') {
    if (p + kTmcKurzLaenge > text.size()) return -1;
    if (text[p + kTmcKurzLaenge - 1] == '?') return kTmcKurzLaenge;
  }
  if (p + kTmcRecordLaenge > text.size()) return -1;
  return text[p + kTmcRecordLaenge - 1] == '?' ? kTmcRecordLaenge : 0;
}

qsizetype tmcEinschubStelle(QByteArrayView strom) {
  // A record still arriving there keeps its place at the end: the records go in front of it.
  const qsizetype stelle = ueberRecords(strom, [](char c) { return c == '$'; }).first;
  return stelle < strom.size() ? stelle : -1;
}

qsizetype tmcGanzeRecords(QByteArrayView text) {
  return ueberRecords(text, [](char) { return false; }).first;
}

}  // namespace korvian

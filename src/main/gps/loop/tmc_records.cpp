/*
 * Walks the receive buffer from the front, "?" by "?", and moves each whole record into the
 * result, so that the halves of a sentence split by a record close up again.
 */
#include "main/gps/loop/tmc_records.h"

#include "main/gps/nmea/tmc_einschub.h"

namespace korvian {

namespace {

QByteArray kurzmeldungAlsRecord(char code) {
  QByteArray record("?  F");
  record.append(code);
  record.append("    ?");
  return record;
}

}  // namespace

TmcSchnitt tmcRecordsHerausschneiden(NmeaPuffer& puffer) {
  TmcSchnitt schnitt;
  QList<QByteArray>& records = schnitt.records;
  qsizetype ab = 0;
  for (;;) {
    const QByteArrayView text = puffer.view();
    const qsizetype p = text.indexOf('?', ab);
    if (p < 0 || p + 1 >= text.size()) break;
    ab = p;
    const qsizetype laenge = tmcRecordBei(text, p);
    if (laenge < 0) {  // still arriving
      schnitt.offen = p;
      break;
    }
    if (laenge == 0) {
      ab = p + 1;  // a stray "?"
      continue;
    }
    records.append(laenge == kTmcKurzLaenge ? kurzmeldungAlsRecord(text[p + 2]) : text.sliced(p, laenge).toByteArray());
    // ab still equals p, so the search goes on at the byte that closes up, and a record directly
    // behind is found too.
    puffer.entfernen(p, laenge);
  }
  return schnitt;
}

}  // namespace korvian

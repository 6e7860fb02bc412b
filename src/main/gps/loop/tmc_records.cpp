#include "main/gps/loop/tmc_records.h"

namespace korvian {

namespace {

constexpr qsizetype kKurzLaenge = 4;  // "?F", code byte, "?"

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
    if (text[p + 1] == 'F') {
      if (p + kKurzLaenge > text.size()) {  // still arriving
        schnitt.offen = p;
        break;
      }
      if (text[p + kKurzLaenge - 1] == '?') {
        records.append(kurzmeldungAlsRecord(text[p + 2]));
        puffer.entfernen(p, kKurzLaenge);
        continue;
      }
    }
    if (p + kTmcRecordLaenge > text.size()) {  // still arriving
      schnitt.offen = p;
      break;
    }
    if (text[p + kTmcRecordLaenge - 1] != '?') {
      ab = p + 1;  // a stray "?"
      continue;
    }
    records.append(text.sliced(p, kTmcRecordLaenge).toByteArray());
    puffer.entfernen(p, kTmcRecordLaenge);
  }
  return schnitt;
}

}  // namespace korvian

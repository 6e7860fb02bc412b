/*
 * Converts between ten-byte receiver records and the four blocks, and computes the fields that
 * span blocks or need text, sign or calendar arithmetic. ausSatz ignores the enclosing bytes and
 * whatever follows the tenth, and satz writes fresh question marks, so a round trip keeps just the
 * four blocks.
 */
#include "main/traffic/reception/rds_gruppe.h"

namespace korvian {

namespace {

quint16 block(QByteArrayView satz, qsizetype position) {
  return static_cast<quint16>((static_cast<unsigned char>(satz[position]) << 8) |
                              static_cast<unsigned char>(satz[position + 1]));
}

QString hex(unsigned wert, int stellen) {
  return QString::number(wert, 16).toUpper().rightJustified(stellen, QLatin1Char('0'));
}

QString bits(unsigned wert, int anzahl) { return QString::number(wert, 2).rightJustified(anzahl, QLatin1Char('0')); }

}  // namespace

std::optional<RdsGruppe> RdsGruppe::ausSatz(QByteArrayView satz) {
  if (satz.size() < kSatzLaenge) return std::nullopt;
  return RdsGruppe{block(satz, 1), block(satz, 3), block(satz, 5), block(satz, 7)};
}

QByteArray RdsGruppe::satz() const {
  QByteArray s(kSatzLaenge, '?');
  const quint16 bloecke[] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    s[1 + 2 * i] = static_cast<char>(bloecke[i] >> 8);
    s[2 + 2 * i] = static_cast<char>(bloecke[i] & 0xFF);
  }
  return s;
}

QString RdsGruppe::piSender() const { return hex(programmReferenz(), 2); }
QString RdsGruppe::piText() const { return hex(a, 4); }
QString RdsGruppe::freiBits() const { return bits(c & 0xFFF, 12) + bits(d, 16); }

QTime RdsGruppe::uhrzeit() const {
  // The hour is split across two blocks: C 0001 and D 3444 give 16 + 3 = 19, with minute 17.
  const int stunde = ((c & 1) << 4) | (d >> 12);
  const int minute = (d >> 6) & 63;
  return QTime(stunde, minute);
}

int RdsGruppe::zeitOffset() const {
  const int betrag = d & 31;
  // Sign and magnitude are separate bits, not two's complement: 100010 means -2.
  return (d & 32) != 0 ? -betrag : betrag;
}

QDate rdsDatum(int modJulTag) {
  const int jahrStrich = static_cast<int>((modJulTag - 15078.2) / 365.25);
  const int jahresTage = static_cast<int>(jahrStrich * 365.25);
  const int monatStrich = static_cast<int>((modJulTag - 14956.1 - jahresTage) / 30.6001);
  const int tag = modJulTag - 14956 - jahresTage - static_cast<int>(monatStrich * 30.6001);
  // For day 58607 the steps above give 119, 43464, 6 and 4, hence 2019-05-04. Values 14 and 15 are
  // January and February, counted with the year before, so 12 months go over into the year.
  const int k = monatStrich == 14 || monatStrich == 15 ? 1 : 0;
  return QDate(jahrStrich + k + 1900, monatStrich - 1 - k * 12, tag);
}

}  // namespace korvian

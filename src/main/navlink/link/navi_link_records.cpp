/*
 * Builds and reads fixed-offset byte records. An outgoing record starts as a zero-filled buffer of
 * its final length, and small writers put numbers and padded texts at their offsets. An incoming
 * payload is first brought to the length its mode needs, so the readers can use constant offsets
 * without checking bounds. naviEmpfangen picks the layout by mode and writes what it finds into
 * the shared state. Client texts go another way, as plain zero-terminated strings without a
 * layout.
 */
#include "main/navlink/link/navi_link_records.h"

#include "common/text/text_encoding.h"
#include "main/navlink/link/navi_rest.h"

#include <QtEndian>

#include <cstring>

namespace korvian {
namespace {

// Fields of the address record: offset and width.
struct Feld {
  // Counted from the start of the record, length word included, so the first field begins at 4.
  int offset;
  int breite;
};
// The five fields follow each other without gaps: 4+10=14, 14+100=114, 114+20=134, 134+100=234,
// and 234+20=254, which is kAdresseTeil.
constexpr Feld kLand{4, 10};
constexpr Feld kOrt{14, 100};
constexpr Feld kPlz{114, 20};
constexpr Feld kStrasse{134, 100};
constexpr Feld kHausnummer{234, 20};
constexpr int kPosX = 256;  // longitude
constexpr int kPosY = 260;  // latitude
constexpr int kZustand = 268;
constexpr Feld kZielText{272, 128};
constexpr int kAdresseTeil = 254;  // mode 4 reads this much

constexpr quint8 kVerbunden = 1;
constexpr quint8 kRouteAktiv = 2;
// The state value is 10; the 9 in the name is the mode that sets it.
constexpr quint8 kModus9 = 10;

void longSchreiben(QByteArray& satz, int offset, qint32 wert) {
  qToLittleEndian(wert, satz.data() + offset);
}

// The double is narrowed to a float first, then its bits are copied unchanged into an integer so
// that the byte order can be fixed.
void singleSchreiben(QByteArray& satz, int offset, double wert) {
  const float f = static_cast<float>(wert);
  quint32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  qToLittleEndian(bits, satz.data() + offset);
}

// No bounds check: the record must reach at least 4 bytes past the offset, which satzAus ensures.
qint32 longLesen(const QByteArray& satz, int offset) { return qFromLittleEndian<qint32>(satz.constData() + offset); }

float singleLesen(const QByteArray& satz, int offset) {
  const quint32 bits = qFromLittleEndian<quint32>(satz.constData() + offset);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The text is cut once by characters and once by encoded bytes, so it cannot run past its half. In
// a field of 10, "DE" gives DE and three blanks, then blank, zero, blank, zero, blank. The width
// must be even, or the two halves would not fill it.
void textSchreiben(QByteArray& satz, Feld feld, const QString& text) {
  const int haelfte = feld.breite / 2;
  QByteArray bytes = encodeWindows1252(text.left(haelfte));
  bytes = bytes.leftJustified(haelfte, ' ', true);
  for (int i = 0; i < haelfte; ++i) bytes.append(i % 2 == 0 ? ' ' : '\0');
  std::memcpy(satz.data() + feld.offset, bytes.constData(), static_cast<size_t>(feld.breite));
}

// A text field up to its first zero byte (whole when it holds none).
QString textLesen(const QByteArray& satz, Feld feld) {
  QByteArray bytes = satz.mid(feld.offset, feld.breite);
  const qsizetype null = bytes.indexOf('\0');
  if (null >= 0) bytes.truncate(null);
  return decodeWindows1252(bytes);
}

// The payload as a record of `laenge` bytes.
QByteArray satzAus(QByteArrayView daten, int laenge) {
  // first() must not be asked for more bytes than there are, hence the minimum.
  QByteArray satz = daten.first(std::min<qsizetype>(daten.size(), laenge)).toByteArray();
  satz.append(QByteArray(laenge - satz.size(), '\0'));
  return satz;
}

// Metres and seconds lie side by side. Offset 4 reads bytes 4 to 7 and 8 to 11; offset 12 reads 12
// to 15 and 16 to 19.
void restStrecke(NaviStatusRec& status, const QByteArray& satz, int offsetMeter) {
  const qint32 meter = longLesen(satz, offsetMeter);
  restSekundenSetzen(status, longLesen(satz, offsetMeter + 4));
  restMeterSetzen(status, meter);
}

}  // namespace

// The arguments change places: (47.5, 8.25) puts 8.25 at byte 4 and 47.5 at byte 8.
QByteArray koordinatenSatz(double a, double b) {
  QByteArray satz(kKoordinatenSatzLaenge, '\0');
  longSchreiben(satz, 0, kKoordinatenSatzLaenge);
  singleSchreiben(satz, 4, b);
  singleSchreiben(satz, 8, a);
  return satz;
}

// Bytes 254 to 399 stay zero, yet the length word counts them.
QByteArray adressSatz(const NaviStatusRec& status) {
  QByteArray satz(kAdressSatzLaenge, '\0');
  longSchreiben(satz, 0, kAdressSatzLaenge);
  textSchreiben(satz, kLand, status.Land);
  textSchreiben(satz, kOrt, status.Ort);
  textSchreiben(satz, kPlz, status.PLZ);
  textSchreiben(satz, kStrasse, status.Strasse);
  textSchreiben(satz, kHausnummer, status.Hausnummer);
  return satz;
}

void naviEmpfangen(quint32 modus, QByteArrayView daten, NaviStatusRec& status) {
  switch (modus) {
    case 2: {
      const QByteArray satz = satzAus(daten, 12);
      restStrecke(status, satz, 4);
      // Tests the distance restStrecke has just stored, so it must come second. Only states 1 and
      // 10 move on to 2; a state such as 5 stays.
      if (status.RestMeter > 0 && (status.Verbindung == kVerbunden || status.Verbindung == kModus9)) {
        status.Verbindung = kRouteAktiv;
      }
      break;
    }
    case 4: {
      const QByteArray satz = satzAus(daten, kAdresseTeil);
      status.Land = textLesen(satz, kLand);
      status.PLZ = textLesen(satz, kPlz);
      status.Ort = textLesen(satz, kOrt);
      status.Strasse = textLesen(satz, kStrasse);
      status.Hausnummer = textLesen(satz, kHausnummer);
      break;
    }
    case 6: {
      const QByteArray satz = satzAus(daten, kAdressSatzLaenge);
      status.PosLon = singleLesen(satz, kPosX);
      status.PosLat = singleLesen(satz, kPosY);
      // Decoded without a stop at the first zero, unlike the address texts, so the result keeps
      // the full field width.
      status.ZielText = decodeWindows1252(satz.mid(kZielText.offset, kZielText.breite));
      // Only the low byte of the number is kept.
      status.Verbindung = static_cast<quint8>(longLesen(satz, kZustand));
      break;
    }
    case 8: {
      const QByteArray satz = satzAus(daten, 16);
      status.VersionText = QStringLiteral("%1.%2 B%3").arg(longLesen(satz, 4)).arg(longLesen(satz, 8)).arg(longLesen(satz, 12));
      break;
    }
    case 9:
      status.Verbindung = kModus9;
      break;
    case 19: {
      const QByteArray satz = satzAus(daten, 20);
      status.Version = static_cast<quint8>(longLesen(satz, 4));
      // The second and third numbers stand together without a dot: 7, 2, 1, 5 gives "7.21 B5".
      status.VersionText = QStringLiteral("%1.%2%3 B%4")
                               .arg(longLesen(satz, 4))
                               .arg(longLesen(satz, 8))
                               .arg(longLesen(satz, 12))
                               .arg(longLesen(satz, 16));
      break;
    }
    case 21:
      restStrecke(status, satzAus(daten, 20), 12);
      break;
    default:
      break;
  }
  status.NeueDaten = -1;
}

QString clientText(QByteArrayView daten) {
  // The limit applies before the search, so a zero after byte 256 plays no part.
  QByteArrayView bytes = daten.first(std::min<qsizetype>(daten.size(), kClientPuffer));
  const qsizetype null = bytes.indexOf('\0');
  if (null >= 0) bytes = bytes.first(null);
  return decodeWindows1252(bytes.toByteArray());
}

QByteArray clientAntwort(const QString& text) {
  // One byte is left for the terminator: 300 characters become 255 and a zero.
  QByteArray bytes = encodeWindows1252(text.left(kClientPuffer - 1));
  bytes.append('\0');
  return bytes;
}

}  // namespace korvian

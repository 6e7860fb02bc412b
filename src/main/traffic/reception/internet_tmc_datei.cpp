/*
 * Turns the text of an internet traffic file into ten-byte receiver records. The first line has to
 * yield a time, otherwise no records come back; after that the lines are judged one by one, and an
 * unreadable one drops out without stopping the rest. Data and header records are built through
 * RdsGruppe::satz with one shared PI, so both appear to come from a single station.
 */
#include "main/traffic/reception/internet_tmc_datei.h"

#include "main/traffic/reception/rds_gruppe.h"

#include <QString>

#include <cctype>

namespace korvian {

namespace {

constexpr quint16 kInternetPi = 0xD111;

QDateTime datumLesen(const QString& zeile, const QLocale& locale) {
  for (const QLocale::FormatType form : {QLocale::ShortFormat, QLocale::LongFormat}) {
    const QDateTime zeit = locale.toDateTime(zeile, form);
    if (!zeit.isValid()) continue;
    // Two-digit years lie in 1930..2029, as the PC reads them.
    const bool zweistellig = !locale.dateTimeFormat(form).contains(QLatin1String("yyyy"));
    // Qt reads a two-digit year as 19xx, so "04.05.19" arrives as 1919 and moves to 2019, while 30
    // stays 1930.
    return zweistellig && zeit.date().year() < 1930 ? zeit.addYears(100) : zeit;
  }
  for (const char* form : {"yyyy-MM-dd hh:mm:ss", "dd.MM.yyyy hh:mm:ss"}) {
    const QDateTime zeit = QDateTime::fromString(zeile, QLatin1String(form));
    if (zeit.isValid()) return zeit;
  }
  return {};
}

std::optional<QByteArray> gruppenBytes(QByteArrayView zeile) {
  if (zeile.size() < 12) return std::nullopt;
  for (const char zeichen : zeile.first(12)) {
    if (!std::isxdigit(static_cast<unsigned char>(zeichen))) return std::nullopt;
  }
  return QByteArray::fromHex(zeile.first(12).toByteArray());
}

std::optional<char> flaggeLesen(QByteArrayView zeile) {
  if (zeile.size() < 14) return std::nullopt;
  bool zahl = false;
  const int n = QByteArray(zeile.sliced(12, 2).toByteArray()).trimmed().toInt(&zahl);
  // The number is a character code: "49" gives the flag '1', and "4x" gives none.
  if (!zahl || n < '0' || n > '9') return std::nullopt;
  return static_cast<char>(n);
}

}  // namespace

InternetTmcDatei internetTmcDateiLesen(QByteArrayView inhalt, const QLocale& locale) {
  InternetTmcDatei datei;
  QList<QByteArrayView> zeilen;
  for (qsizetype start = 0; start < inhalt.size();) {
    qsizetype ende = inhalt.indexOf('\n', start);
    if (ende < 0) ende = inhalt.size();
    QByteArrayView zeile = inhalt.sliced(start, ende - start);
    if (zeile.endsWith('\r')) zeile.chop(1);
    zeilen.append(zeile);
    start = ende + 1;
  }
  if (zeilen.isEmpty()) return datei;
  datei.zeit = datumLesen(QString::fromLatin1(zeilen.front()).trimmed(), locale);
  if (!datei.zeit.isValid()) return datei;
  for (qsizetype i = 1; i < zeilen.size() && datei.saetze.size() < InternetTmcDatei::kHoechsteZeilen; ++i) {
    const std::optional<QByteArray> bytes = gruppenBytes(zeilen[i]);
    if (!bytes) continue;
    // The flag comes from the first line with valid hex digits, even when bad lines precede it.
    if (!datei.datenZeile) datei.flagge = flaggeLesen(zeilen[i]);
    datei.datenZeile = true;
    const auto block = [&bytes](int k) {
      // Where char is signed, a low byte such as CB would otherwise be sign-extended and fill the
      // high byte with ones.
      return static_cast<quint16>((static_cast<unsigned char>((*bytes)[k]) << 8) | static_cast<unsigned char>((*bytes)[k + 1]));
    };
    datei.saetze.append(RdsGruppe{kInternetPi, block(0), block(2), block(4)}.satz());
  }
  return datei;
}

QList<QByteArray> internetTmcKopf() {
  // The second group carries table number 1 in C 0066; the last four spell IN, TE, RN and ET as
  // segments 0 to 3.
  const quint16 bloecke[6][3] = {{0x3410, 0x6100, 0xCD46}, {0x3410, 0x0066, 0xCD46}, {0x0408, 0x1448, 0x494E},
                                 {0x0409, 0x1E26, 0x5445}, {0x040A, 0x0101, 0x524E}, {0x040F, 0xED1E, 0x4554}};
  QList<QByteArray> kopf;
  for (const auto& b : bloecke) kopf.append(RdsGruppe{kInternetPi, b[0], b[1], b[2]}.satz());
  return kopf;
}

}  // namespace korvian

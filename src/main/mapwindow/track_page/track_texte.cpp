/*
 * Builds the track page's list entries and duration texts from stored rows and minutes, and reads
 * stored times and the typed time zone back. The functions keep no state between calls. Stored
 * times are parsed with the formats of the locale passed in, so it must be the one they were
 * written with. Times that cannot be read appear in the track list as their raw text.
 */
#include "main/mapwindow/track_page/track_texte.h"

#include "common/vb/vb_format.h"

#include <QRegularExpression>

namespace korvian {
namespace {

constexpr int kTitelMindestens = 2;
constexpr double kDauerGrenze = 3000;
constexpr double kStandGrenze = 1400;
constexpr int kErstesJahrhundert = 1950;  // two-digit years below this belong to the 2000s

QString uhrzeit(const QDateTime& zeit, const QString& roh) {
  return zeit.isValid() ? zeit.toString(QStringLiteral("HH:mm")) : roh;
}

// Only the first ten characters count, so a name may go on after the date. A name such as
// "fit-sample" gives an invalid date.
QDate tagAusTabelle(const QString& tabelle) {
  return QDate::fromString(tabelle.left(10), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

QString TageslistenEintrag(const QStringList& zeile, bool importSeite, const QLocale& locale) {
  // `value` gives an empty string for a missing column, so a short row is treated like one without
  // a title.
  const QString tabelle = zeile.value(0);
  const QString titel = zeile.value(1);
  const bool ohneTitel = titel.size() < kTitelMindestens;
  if (importSeite) return ohneTitel ? tabelle : titel;
  const QDate tag = tagAusTabelle(tabelle);
  if (!tag.isValid()) return ohneTitel ? tabelle : tabelle + QStringLiteral(" - ") + titel;
  if (ohneTitel) return locale.toString(tag, QLocale::LongFormat);
  return locale.toString(tag, QLocale::ShortFormat) + QStringLiteral(" - ") + titel;
}

QDateTime gespeicherteZeit(const QString& text, const QLocale& locale) {
  static const QRegularExpression zone(QStringLiteral("\\s*t+"));
  const QString datum = locale.dateFormat(QLocale::ShortFormat);
  // Qt's long time format ends in a time zone mark ("HH:mm:ss t") that the stored text does not
  // have; left in, it would make the parsing fail.
  const QString zeit = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
  QDateTime gelesen = locale.toDateTime(text.trimmed(), datum + QLatin1Char(' ') + zeit);
  // A time of midnight is stored as the date alone, so the text is tried once more without a time.
  if (!gelesen.isValid()) gelesen = QDateTime(locale.toDate(text.trimmed(), datum), QTime(0, 0));
  if (!gelesen.isValid()) return {};
  // Qt reads a two-digit year as 19xx: "12" becomes 1912 and is moved to 2012, while "55" stays
  // 1955. A format with four digits needs no such shift.
  if (gelesen.date().year() < kErstesJahrhundert && !datum.contains(QStringLiteral("yyyy"))) {
    gelesen = gelesen.addYears(100);
  }
  return gelesen;
}

QString TracklistenEintrag(const QStringList& info, const QLocale& locale) {
  const QString trenner = QStringLiteral(" - ");
  const QDateTime start = gespeicherteZeit(info.value(1), locale);
  const QDateTime ende = gespeicherteZeit(info.value(2), locale);
  const QString titel = info.value(3);
  // Trimmed first, because a track without a title may hold a single space.
  if (titel.trimmed().size() < kTitelMindestens) {
    const QString beginn = start.isValid() ? start.toString(QStringLiteral("dd.MM.yyyy / HH:mm")) : info.value(1);
    return info.value(0) + trenner + beginn + trenner + uhrzeit(ende, info.value(2));
  }
  return info.value(0) + trenner + titel + trenner + uhrzeit(start, info.value(1)) + trenner +
         uhrzeit(ende, info.value(2));
}

QString TrackDauerText(double minuten) {
  if (minuten > kDauerGrenze) return QStringLiteral("??");
  // The cast cuts off the fraction: 59.9 gives "59 min", where rounding would give "60 min".
  if (minuten < 60) return QString::number(static_cast<qint64>(minuten)) + QStringLiteral(" min");
  return Format(minuten / 60, QStringLiteral("0.0")) + QStringLiteral(" h");
}

QString StandzeitText(double minuten) {
  if (minuten > kStandGrenze) return QStringLiteral("??");
  return QString::number(static_cast<qint64>(minuten));
}

std::optional<qint16> ZeitZoneAusText(const QString& text) {
  // At most two digits pass, so the conversion below cannot overflow; "1,5" and "1 2" fail here,
  // "15" only at the range check.
  static const QRegularExpression ganzeZahl(QStringLiteral("^\\s*[+-]?\\d{1,2}\\s*$"));
  if (!ganzeZahl.match(text).hasMatch()) return std::nullopt;
  const int stunden = text.trimmed().toInt();
  if (stunden < -12 || stunden > 14) return std::nullopt;
  return static_cast<qint16>(stunden);
}

}  // namespace korvian

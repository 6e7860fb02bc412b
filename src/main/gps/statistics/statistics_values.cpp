/*
 * Gives access to the statistics slots and converts their loosely typed contents. A slot may hold
 * a native Qt value or text read back from settings, so the functions look at the stored type
 * first and parse text after that. Empty values become 0, or none for a moment, which lets callers
 * calculate without checks of their own.
 */
#include "main/gps/statistics/statistics_values.h"

#include "common/text/number_text.h"

#include <QLocale>

namespace korvian {

namespace {

constexpr double kMillisekundenProTag = 86400000.0;

// Two-digit years of short date formats are read in the 1900s; statistics are never that old.
QDateTime jahrhundertKorrigiert(QDateTime moment) {
  // A two-digit 24 is parsed as 1924 and becomes 2024.
  if (moment.isValid() && moment.date().year() < 1950) {
    moment = moment.addYears(100);
  }
  return moment;
}

}  // namespace

QVariant StatistikWerteListe::wert(int slot) const {
  return slot >= 0 && slot < werte_.size() ? werte_.at(slot) : QVariant();
}

void StatistikWerteListe::setzen(int slot, const QVariant& wert) {
  if (slot < 0) {
    return;
  }
  if (slot >= werte_.size()) {
    // Slots opened up in between hold invalid values and so count as empty.
    werte_.resize(slot + 1);
  }
  werte_[slot] = wert;
}

namespace Statistikwert {

bool leer(const QVariant& wert) {
  return !wert.isValid() || wert.isNull() ||
         (wert.typeId() == QMetaType::QString && wert.toString().isEmpty());
}

double zahl(const QVariant& wert) { return leer(wert) ? 0 : SystemAPI::ZahlAusText(wert); }

double tage(const QVariant& wert) {
  if (leer(wert)) {
    return 0;
  }
  if (wert.typeId() == QMetaType::QTime) {
    return wert.toTime().msecsSinceStartOfDay() / kMillisekundenProTag;
  }
  if (wert.typeId() == QMetaType::QString && wert.toString().contains(QLatin1Char(':'))) {
    const QTime zeit = QTime::fromString(wert.toString().trimmed(), QStringLiteral("H:mm:ss"));
    // The text is parsed as a time of day, so 24 hours or more give 0.
    return zeit.isValid() ? zeit.msecsSinceStartOfDay() / kMillisekundenProTag : 0;
  }
  return zahl(wert);
}

std::optional<QDateTime> zeitpunkt(const QVariant& wert) {
  if (leer(wert)) {
    return std::nullopt;
  }
  if (wert.typeId() == QMetaType::QDateTime) {
    return wert.toDateTime();
  }
  if (wert.typeId() == QMetaType::QDate) {
    return wert.toDate().startOfDay();
  }
  const QString text = wert.toString().trimmed();
  const QLocale locale;
  const QString kurz = locale.dateFormat(QLocale::ShortFormat);
  // The first valid reading wins: short date with time, short date alone, then ISO.
  for (const QDateTime& moment :
       {locale.toDateTime(text, kurz + QStringLiteral(" HH:mm:ss")),
        locale.toDate(text, kurz).startOfDay(), QDateTime::fromString(text, Qt::ISODate)}) {
    if (moment.isValid()) {
      return jahrhundertKorrigiert(moment);
    }
  }
  return std::nullopt;
}

}  // namespace Statistikwert

}  // namespace korvian

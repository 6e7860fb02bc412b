/*
 * Turns message templates into finished text by plain text replacement in a fixed order.
 * TextVorlage puts in the caller's arguments and the program name first and turns to the trip
 * values, date, time and driving time only if a "#" is left. The driving time comes from
 * Fahrzeittext, which fills its own language texts through the same first step. The running
 * program is reached through TemplateEnvironment, so nothing is kept between calls.
 */
#include "main/shell/languages/text_templates.h"

#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace korvian::SystemAPI {
namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kMsPerHour = 60LL * 60 * 1000;
constexpr qint64 kMsPerMinute = 60LL * 1000;

// Step 1 of every template: the arguments and the program name.
QString fillArguments(QString text, const std::array<QString, 5>& arguments,
                      const QString& programName) {
  // The arguments go in one after another, so a "#2" inside the first argument is itself filled by
  // the second. "#12" is read as "#1" followed by a "2".
  for (int i = 0; i < 5; ++i) {
    text.replace(QStringLiteral("#%1").arg(i + 1), arguments[i]);
  }
  return text.replace(QStringLiteral("#P"), programName);
}

QString withoutFraction(double value) { return QString::number(static_cast<qint64>(Fix(value))); }
QString rounded(double value) { return QString::number(CLng(value)); }
QString twoDigits(qint64 value) { return Format(static_cast<double>(value), QStringLiteral("00")); }

}  // namespace

QString Zeilenumbrueche(const QString& text) {
  QString result = text;
  return result.replace(QChar(0x00B5), QStringLiteral("\r\n"));
}

QString Fahrzeittext(const TemplateEnvironment& environment) {
  const LanguageTexts& texts = environment.texts();
  const QString programName = environment.programName();
  const QString hoursAndMinutes = texts.text(15, kSpokenColumn);
  const std::optional<QDateTime> start = environment.drivingStart();
  // Without a start the zeros are plain "0", not "00". The array's other three arguments are
  // empty, so "#3" to "#5" vanish from the text.
  if (!start)
    return fillArguments(hoursAndMinutes, {QStringLiteral("0"), QStringLiteral("0")}, programName);

  const QDateTime now = environment.now();
  // A start later than now counts as 0. Whole days are dropped here because the day text reports
  // them: 25 hours leave 1 hour.
  const qint64 elapsedOfDay = std::max<qint64>(0, start->msecsTo(now)) % kMsPerDay;
  const QString shortText = fillArguments(
      hoursAndMinutes,
      {twoDigits(elapsedOfDay / kMsPerHour), twoDigits(elapsedOfDay / kMsPerMinute % 60)},
      programName);

  // Counts changes of the date and of the clock hour, not elapsed time. 09:00 to 08:59 the next
  // day is 24 + 8 - 9 = 23, so the day text is left out; until 10:00 it is 25 and the text names 1
  // midnight.
  const qint64 midnights = start->date().daysTo(now.date());
  const qint64 hourBoundaries = midnights * 24 + now.time().hour() - start->time().hour();
  if (hourBoundaries < 24) return shortText;
  return fillArguments(texts.text(16, kSpokenColumn), {QString::number(midnights)}, programName) +
         u' ' + shortText;
}

QString TextVorlage(const TemplateEnvironment& environment, const QString& vorlage,
                    const QString& s1, const QString& s2, const QString& s3, const QString& s4,
                    const QString& s5) {
  QString text = fillArguments(vorlage, {s1, s2, s3, s4, s5}, environment.programName());
  // Most of the work below, including reading the trip values, is spared when no "#" is left.
  if (!text.contains(u'#')) return text;

  const LanguageTexts& texts = environment.texts();
  const bool miles = environment.milesPerHour();
  const QString spokenUnit = texts.text(miles ? 18 : 19, kSpokenColumn);
  const QString writtenUnit = u' ' + texts.text(miles ? 8 : 9, kTextColumn);
  const TripValues trip = environment.tripValues();
  const QString metres = QStringLiteral(" m");

  // The order counts: an inserted value is searched for the placeholders after it. "#drivetime" is
  // last, so placeholders inside the driving-time texts stay as they are and cannot call
  // Fahrzeittext again.
  const std::array<std::pair<const char*, std::function<QString()>>, 13> placeholders{{
      {"#kmtxt", [&] { return spokenUnit; }},
      {"#spnow", [&] { return withoutFraction(trip.speedNow) + writtenUnit; }},
      {"#spmax", [&] { return withoutFraction(trip.speedMax) + writtenUnit; }},
      {"#spmid", [&] { return rounded(trip.speedMean) + writtenUnit; }},
      {"#hnow", [&] { return rounded(trip.altitudeNow) + metres; }},
      {"#hmax", [&] { return rounded(trip.altitudeMax) + metres; }},
      {"#hmid", [&] { return withoutFraction(trip.altitudeMean) + metres; }},
      {"#hmin", [&] { return rounded(trip.altitudeMin) + metres; }},
      {"#kmday", [&] { return rounded(trip.kmDay); }},
      {"#kmall", [&] { return rounded(trip.kmTotal); }},
      {"#date", [&] { return QLocale().toString(environment.now().date(), QLocale::LongFormat); }},
      {"#time", [&] { return environment.now().toString(QStringLiteral("HH:mm")); }},
      {"#drivetime", [&] { return Fahrzeittext(environment); }},
  }};
  for (const auto& [placeholder, value] : placeholders) {
    const QLatin1String name(placeholder);
    // The value is computed once per placeholder and only if the template has it; the replacement
    // then covers all its occurrences.
    if (text.contains(name)) text.replace(name, value());
  }
  return text;
}

QString Systemsprache(bool englishName, const QString& sprachName, const QLocale& system) {
  // The C locale ("C", "POSIX") names no language.
  const bool named = system.language() != QLocale::C && system.language() != QLocale::AnyLanguage;
  if (englishName) {
    return named ? QLocale::languageToString(system.language()).toLower() : sprachName;
  }
  const QString tag = system.bcp47Name();
  // A tag such as "fr-CA" is cut to "fr".
  return named && tag.size() >= 2 ? tag.left(2) : QString();
}

}  // namespace korvian::SystemAPI

/*
 * Writes a date and time by a pattern. Format first compares the trimmed, lower-case pattern with
 * the named formats; any other pattern goes to tokenize, which splits it into runs of one letter
 * and literal text, and then to formatTokens, which writes the runs in order. The length of a run
 * picks its form. The split has to be complete before writing starts, because the meaning of an
 * "m" depends on the letters on both sides of it.
 */
#include "common/vb/vb_format.h"

#include "common/vb/vb_format_literal.h"

#include <QRegularExpression>

#include <vector>

namespace korvian {
namespace {

struct DateToken {
  QChar letter;  // lower case d m y h n s t; null for literal text
  // Length of the run; stays 0 for literal text.
  int count = 0;
  QString literal;
};

// Splits a pattern into runs of the same letter and literal text.
std::vector<DateToken> tokenize(const QString& pattern) {
  static const QString kLetters = QStringLiteral("dmyhnst");
  std::vector<DateToken> tokens;
  // Joins the text to a literal already at the end, so two literal tokens never stand side by
  // side.
  auto addLiteral = [&](const QString& text) {
    if (!tokens.empty() && tokens.back().letter.isNull()) {
      tokens.back().literal += text;
    } else {
      tokens.push_back({QChar(), 0, text});
    }
  };
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i).toLower();
    if (kLetters.contains(c)) {
      qsizetype end = i + 1;
      while (end < pattern.size() && pattern.at(end).toLower() == c) {
        ++end;
      }
      tokens.push_back({c, static_cast<int>(end - i), {}});
      // The loop's own ++i then lands on the first character after the run.
      i = end - 1;
    } else if (const std::optional<QString> literal = formatLiteralAt(pattern, i)) {
      // formatLiteralAt has already moved i across the escaped or quoted text, so letters inside
      // it are not read as pattern letters.
      addLiteral(*literal);
    } else {
      // Taken from the pattern and not from c, which is lower case.
      addLiteral(pattern.at(i));
    }
  }
  return tokens;
}

// The neighbouring letter token, skipping literal text.
QChar neighbourLetter(const std::vector<DateToken>& tokens, std::size_t index, int step) {
  // The index is signed so that a step to the left of token 0 gives -1 and ends the loop instead
  // of wrapping round.
  for (auto i = static_cast<std::ptrdiff_t>(index) + step;
       i >= 0 && i < static_cast<std::ptrdiff_t>(tokens.size()); i += step) {
    if (!tokens[i].letter.isNull()) {
      return tokens[i].letter;
    }
  }
  return QChar();
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString longTime(const QTime& time, const QLocale& locale) {
  // Qt time formats write the zone as a run of "t"; it is removed together with the blanks before
  // it.
  static const QRegularExpression zone(QStringLiteral("\\s*t+"));
  const QString format = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
  return locale.toString(time, format);
}

QString numbers(int value, int count) {
  return count >= 2 ? twoDigits(value) : QString::number(value);
}

QString dayPart(const QDate& date, int count, const QLocale& locale) {
  switch (count) {
    case 1:
    case 2:
      return numbers(date.day(), count);
    case 3:
      return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    case 4:
      return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    case 5:
      return locale.toString(date, QLocale::ShortFormat);
    // Six letters, and any longer run too.
    default:
      return locale.toString(date, QLocale::LongFormat);
  }
}

QString monthPart(const QDate& date, int count, const QLocale& locale) {
  if (count <= 2) {
    return numbers(date.month(), count);
  }
  return locale.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
}

// Takes a long run apart from the left, four letters, then two, then one: seven "y" on 7 March
// 2026 give "2026", "26" and the day of the year "66". A count of 0 ends the recursion with an
// empty text.
QString yearPart(const QDate& date, int count) {
  if (count >= 4) {
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) +
           yearPart(date, count - 4);
  }
  if (count >= 2) {
    return twoDigits(date.year() % 100) + yearPart(date, count - 2);
  }
  return count == 1 ? QString::number(date.dayOfYear()) : QString();
}

QString formatTokens(const QDateTime& moment, const std::vector<DateToken>& tokens,
                     const QLocale& locale) {
  const QDate date = moment.date();
  const QTime time = moment.time();
  QString result;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const DateToken& token = tokens[i];
    switch (token.letter.unicode()) {
      case u'd':
        result += dayPart(date, token.count, locale);
        break;
      case u'm': {
        // "hh:mm" and "mm:ss" give minutes, "yyyymmdd" the month. Three or more "m" are a month
        // name even beside an hour.
        const bool minute = token.count <= 2 && (neighbourLetter(tokens, i, -1) == u'h' ||
                                                 neighbourLetter(tokens, i, 1) == u's');
        result +=
            minute ? numbers(time.minute(), token.count) : monthPart(date, token.count, locale);
        break;
      }
      case u'y':
        result += yearPart(date, token.count);
        break;
      case u'h':
        result += numbers(time.hour(), token.count);
        break;
      case u'n':
        result += numbers(time.minute(), token.count);
        break;
      case u's':
        result += numbers(time.second(), token.count);
        break;
      case u't':
        // Runs of another length are written out as letters.
        result += token.count == 5 ? longTime(time, locale) : QString(token.count, u't');
        break;
      // Literal tokens have a null letter and end up here.
      default:
        result += token.literal;
        break;
    }
  }
  return result;
}

}  // namespace

QString Format(const QDateTime& moment, const QString& pattern, const QLocale& locale) {
  const QString named = pattern.trimmed().toLower();
  if (named == u"short date") {
    return locale.toString(moment.date(), QLocale::ShortFormat);
  }
  if (named == u"long date") {
    return locale.toString(moment.date(), QLocale::LongFormat);
  }
  if (named == u"short time") {
    // In Qt's own notation "mm" is the minute and "MM" the month; "HH" keeps to 24 hours in
    // locales that use AM and PM.
    return locale.toString(moment.time(), QStringLiteral("HH:mm"));
  }
  if (named == u"long time") {
    return longTime(moment.time(), locale);
  }
  if (named == u"general date") {
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    return moment.time() == QTime(0, 0) ? date : date + u' ' + longTime(moment.time(), locale);
  }
  // Gets the pattern as passed in, since trimming or lowering it would change its literal text.
  return formatTokens(moment, tokenize(pattern), locale);
}

}  // namespace korvian

/*
 * Writes a number by a number picture. Format lets parsePicture turn the pattern into tokens and
 * counts, and decimalDigits round the magnitude on its decimal text; it then pads, groups and
 * trims the two digit strings and replays the tokens in order. The sign is held apart from the
 * digits and goes in front of the whole result, leading literals included. An empty pattern or a
 * value that is not finite bypasses all this and takes the general form.
 */
#include "common/vb/vb_format.h"

#include "common/vb/vb_format_literal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvian {
namespace {

enum class TokenKind { Literal, IntegerDigits, DecimalPoint, DecimalDigits };

struct Token {
  TokenKind kind;
  QString text;  // literals only
};

// A number picture split into its parts.
struct Picture {
  std::vector<Token> tokens;  // each digit run appears once
  // Least number of digits written before the point.
  int integerZeros = 0;
  // Trailing zeros are trimmed only down to this many decimals.
  int decimalZeros = 0;
  int decimalPlaces = 0;  // "0" and "#" after the point
  bool grouping = false;
  bool percent = false;
};

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

Picture parsePicture(const QString& pattern) {
  Picture picture;
  bool afterPoint = false;
  bool seenDigit = false;
  auto addLiteral = [&](const QString& text) {
    if (!picture.tokens.empty() && picture.tokens.back().kind == TokenKind::Literal) {
      picture.tokens.back().text += text;
    } else {
      picture.tokens.push_back({TokenKind::Literal, text});
    }
  };
  // A token stands for the whole digit string of its kind, so it is added once, at the first
  // placeholder.
  auto addDigits = [&](TokenKind kind) {
    const bool present = std::any_of(picture.tokens.begin(), picture.tokens.end(),
                                     [&](const Token& token) { return token.kind == kind; });
    if (!present) {
      picture.tokens.push_back({kind, {}});
    }
  };
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (isPlaceholder(c)) {
      seenDigit = true;
      if (afterPoint) {
        ++picture.decimalPlaces;
        picture.decimalZeros += c == u'0' ? 1 : 0;
        addDigits(TokenKind::DecimalDigits);
      } else {
        picture.integerZeros += c == u'0' ? 1 : 0;
        addDigits(TokenKind::IntegerDigits);
      }
    } else if (c == u'.' && !afterPoint) {
      afterPoint = true;
      addDigits(TokenKind::IntegerDigits);  // ".00" still writes a whole part above 0
      picture.tokens.push_back({TokenKind::DecimalPoint, {}});
    } else if (c == u',' && !afterPoint && seenDigit && i + 1 < pattern.size() &&
               isPlaceholder(pattern.at(i + 1))) {
      // Needs a placeholder somewhere before the comma and one right after it, ahead of the point;
      // any other comma becomes literal text.
      picture.grouping = true;
    } else if (const std::optional<QString> literal = formatLiteralAt(pattern, i)) {
      addLiteral(*literal);
    } else {
      // The "%" is also kept as text: 0.257 with "0%" is scaled to 25.7 and gives "26%". An
      // escaped or quoted "%" was handled above and does not scale.
      picture.percent = picture.percent || c == u'%';
      addLiteral(c);
    }
  }
  return picture;
}

// The magnitude as decimal digits: the 15-digit form of the value, rounded half away from zero
// to the given number of decimals.
struct Digits {
  QString integer;   // without leading zeros; empty for 0
  QString decimals;  // exactly `places` digits
};

// Works on text because 2.675 has no exact binary form. With two places its digits are 2675 and
// zeros, the point after the first; the digit behind the kept 267 is 5, so they become 268, read
// as 2.68.
Digits decimalDigits(double magnitude, int places) {
  // "d.dddddddddddddde[+-]x": 15 significant digits.
  const QString scientific = QString::number(magnitude, 'e', 14);
  const qsizetype e = scientific.indexOf(u'e');
  const QString mantissa = scientific.left(e).remove(u'.');
  const int exponent = scientific.mid(e + 1).toInt();

  // All digits with the decimal point after `pointAt` of them.
  QString all = mantissa;
  qsizetype pointAt = exponent + 1;
  // 0.04 has exponent -2, so pointAt is -1: one zero goes in front and the point moves to the
  // start.
  if (pointAt <= 0) {
    all.prepend(QString(-pointAt, u'0'));
    pointAt = 0;
  } else if (pointAt > all.size()) {
    all.append(QString(pointAt - all.size(), u'0'));
  }
  // The digit after the last kept one decides the rounding, so it must exist.
  if (all.size() < pointAt + places + 1) {
    all.append(QString(pointAt + places + 1 - all.size(), u'0'));
  }
  const bool roundUp = all.at(pointAt + places) >= u'5';
  all.truncate(pointAt + places);
  if (roundUp) {
    qsizetype i = all.size() - 1;
    // Carries through nines. 9.96 with one place keeps "99", which turns into "00"; the 1 put in
    // front moves the point along, giving 10.0. For 0.5 without decimals no digit is kept, and the
    // same branch yields 1.
    for (; i >= 0 && all.at(i) == u'9'; --i) {
      all[i] = u'0';
    }
    if (i >= 0) {
      all[i] = QChar(all.at(i).unicode() + 1);
    } else {
      all.prepend(u'1');
      ++pointAt;
    }
  }
  QString integer = all.left(pointAt);
  while (integer.startsWith(u'0')) {
    integer.remove(0, 1);
  }
  return {integer, all.mid(pointAt)};
}

QString grouped(const QString& digits, const QString& separator) {
  QString result;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come: 1234568 gets a separator with six and with three left.
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      result += separator;
    }
    result += digits.at(i);
  }
  return result;
}

QString generalForm(double value, const QLocale& locale) {
  // The upper case is for the exponent mark, "E" instead of "e".
  QString text = QString::number(value, 'g', 15).toUpper();
  text.replace(u'.', locale.decimalPoint());
  return text;
}

}  // namespace

QString Format(double value, const QString& pattern, const QLocale& locale) {
  if (pattern.isEmpty() || !std::isfinite(value)) {
    return generalForm(value, locale);
  }
  const Picture picture = parsePicture(pattern);
  const double scaled = picture.percent ? value * 100 : value;
  const Digits digits = decimalDigits(std::fabs(scaled), picture.decimalPlaces);

  QString integer = digits.integer;
  // Padding comes before grouping so that added zeros are grouped as well: 5 with "0,000" gives
  // "0,005".
  if (integer.size() < picture.integerZeros) {
    integer.prepend(QString(picture.integerZeros - integer.size(), u'0'));
  }
  if (picture.grouping) {
    integer = grouped(integer, locale.groupSeparator());
  }
  QString decimals = digits.decimals;
  // 0.5 with "0.0##" arrives as "500" and is cut to "5"; 2 arrives as "000" and keeps one zero.
  while (decimals.size() > picture.decimalZeros && decimals.endsWith(u'0')) {
    decimals.chop(1);
  }

  QString result = scaled < 0 ? QStringLiteral("-") : QString();
  for (const Token& token : picture.tokens) {
    switch (token.kind) {
      case TokenKind::Literal:
        result += token.text;
        break;
      case TokenKind::IntegerDigits:
        result += integer;
        break;
      case TokenKind::DecimalPoint:
        result += locale.decimalPoint();
        break;
      case TokenKind::DecimalDigits:
        result += decimals;
        break;
    }
  }
  return result;
}

}  // namespace korvian

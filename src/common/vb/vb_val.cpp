/*
 * Val first strips the skipped characters, then hands the compact text to the radix reader after
 * an "&" prefix or otherwise to the decimal reader. Both readers stop at the first character that
 * does not fit, and a text without digits gives 0. Nothing is kept between calls; a value that is
 * too large leaves as VbError 6.
 */
#include "common/vb/vb_val.h"

#include "common/vb/vb_error.h"

#include <charconv>
#include <cctype>
#include <string>

namespace korvian {
namespace {

bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// The text without the characters Val skips.
std::string compacted(const QString& text) {
  std::string result;
  for (const QChar c : text) {
    if (!isSkipped(c)) {
      // Anything outside ASCII becomes 0x7F, which no digit, sign or letter test accepts, so it
      // ends the number instead of being narrowed into a character that looks like a digit.
      result += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x7f';
    }
  }
  return result;
}

bool isDigit(char c, int base) {
  if (base == 8) {
    return c >= '0' && c <= '7';
  }
  if (base == 16) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  }
  return c >= '0' && c <= '9';
}

// Needs a character that isDigit has accepted; upper-casing gives "f" and "F" the same value, 'F'
// - 'A' + 10 = 15.
int digitValue(char c) {
  return c <= '9' ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
}

// Whole numbers up to 0xFFFF are 16-bit, larger ones 32-bit, as the original's literals.
double radixValue(const std::string& digits, int base) {
  quint64 value = 0;
  for (const char c : digits) {
    value = value * base + static_cast<quint64>(digitValue(c));
    // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // the 64-bit product cannot wrap.
    if (value > 0xFFFFFFFFull) {
      throw VbError(6, QStringLiteral("Overflow"));
    }
  }
  if (value <= 0xFFFF) {
    // The narrowing supplies the sign: 0x8000 becomes -32768 and 0xFFFF becomes -1, while 0x10000
    // takes the 32-bit path and stays 65536.
    return static_cast<qint16>(static_cast<quint16>(value));
  }
  return static_cast<qint32>(static_cast<quint32>(value));
}

double radixNumber(const std::string& text, std::size_t pos, int base) {
  std::string digits;
  while (pos < text.size() && isDigit(text[pos], base)) {
    digits += text[pos++];
  }
  return radixValue(digits, base);
}

double decimalNumber(const std::string& text) {
  std::string number;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    number += text[pos++];
  }
  bool digits = false;
  while (pos < text.size() && isDigit(text[pos], 10)) {
    number += text[pos++];
    digits = true;
  }
  if (pos < text.size() && text[pos] == '.') {
    number += text[pos++];
    while (pos < text.size() && isDigit(text[pos], 10)) {
      number += text[pos++];
      digits = true;
    }
  }
  if (!digits) {
    return 0;
  }
  if (pos < text.size() && std::string("EeDd").find(text[pos]) != std::string::npos) {
    std::string exponent = "e";
    std::size_t at = pos + 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      exponent += text[at++];
    }
    // The exponent joins the number only when it has a digit, so "3e+" reads as 3. Its "e" turns
    // "1.5D2" into "1.5e2", the form from_chars understands.
    if (at < text.size() && isDigit(text[at], 10)) {
      while (at < text.size() && isDigit(text[at], 10)) {
        exponent += text[at++];
      }
      number += exponent;
    }
  }
  // from_chars accepts a leading minus but no plus.
  if (number.front() == '+') {
    number.erase(0, 1);
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small (a negative exponent) gives 0; too large overflows.
    if (number.find("e-") == std::string::npos) {
      throw VbError(6, QStringLiteral("Overflow"));
    }
    return 0;
  }
  return value;
}

}  // namespace

double Val(const QString& text) {
  const std::string compact = compacted(text);
  if (compact.size() >= 2 && compact[0] == '&') {
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(compact[1])));
    if (kind == 'H') {
      return radixNumber(compact, 2, 16);
    }
    if (kind == 'O') {
      return radixNumber(compact, 2, 8);
    }
    if (isDigit(compact[1], 8)) {
      return radixNumber(compact, 1, 8);
    }
    return 0;
  }
  return decimalNumber(compact);
}

}  // namespace korvian

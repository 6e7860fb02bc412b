#include "tracks/gpx_import_number.h"

#include "tracks/track_functions.h"

#include <QString>

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

namespace korvian {
namespace {

// Digits of a whole number that a double always holds exactly.
constexpr std::size_t kExactDigits = 15;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of "[-]digits[(.|,)digits]" and nothing else around it; nullopt for other text and
// for zero (whose sign the general way decides).
std::optional<double> plainDecimal(std::string_view text) {
  std::array<char, 64> number{};
  if (text.size() > number.size()) return std::nullopt;
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t wholeStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == wholeStart) return std::nullopt;
  const std::size_t separator = i;
  if (i < text.size()) {
    if (text[i] != '.' && text[i] != ',') return std::nullopt;
    const std::size_t fractionStart = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == fractionStart || i != text.size()) return std::nullopt;
  }
  if (separator == text.size() && separator - wholeStart <= kExactDigits) {
    // A whole number of few digits is exact in a double: no conversion needed.
    long long whole = 0;
    for (std::size_t digit = wholeStart; digit < separator; ++digit) whole = whole * 10 + (text[digit] - '0');
    if (whole == 0) return std::nullopt;
    return static_cast<double>(wholeStart == 0 ? whole : -whole);
  }
  std::memcpy(number.data(), text.data(), text.size());
  if (separator < text.size()) number[separator] = '.';
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + text.size(), value);
  if (error != std::errc() || end != number.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

}  // namespace

double gpxNumber(const char* text) {
  if (const std::optional<double> plain = plainDecimal(text)) return *plain;
  return ValLocale(QString::fromUtf8(text));
}

}  // namespace korvian

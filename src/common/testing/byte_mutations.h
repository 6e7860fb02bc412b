#pragma once

// Malformed variants of real input for the parsers' robustness tests: each variant is a real
// file changed in one to three places, chosen by a seeded generator so every run sees the same
// inputs.

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace korvian::testing {

enum class Mutation {
  FlipBit,     // one bit of one byte
  NulByte,     // one byte becomes 0x00
  FfByte,      // one byte becomes 0xFF
  Cut,         // the input ends early
  Drop,        // a piece goes missing
  Repeat,      // a piece follows itself a few times
  Swap,        // two pieces trade places
  LongField,   // a run of one character thousands of bytes long
  LongLine,    // a line of tens of thousands of bytes
  BadUtf8,     // a broken or forbidden UTF-8 sequence
};

inline constexpr std::array kAllMutations = {
    Mutation::FlipBit, Mutation::NulByte,   Mutation::FfByte,   Mutation::Cut,
    Mutation::Drop,    Mutation::Repeat,    Mutation::Swap,     Mutation::LongField,
    Mutation::LongLine, Mutation::BadUtf8};

// Bytes a mutation adds at most, so a variant stays within its seed's size plus this.
inline constexpr qsizetype kMaxMutationGrowth = 70000;

class ByteMutator {
 public:
  explicit ByteMutator(std::uint32_t seed) : random_(seed) {}

  // The input changed by one to three random mutations.
  QByteArray mutate(QByteArray bytes) {
    const int count = number(1, 3);
    for (int i = 0; i < count; ++i) {
      bytes = apply(kAllMutations[static_cast<size_t>(number(0, std::ssize(kAllMutations) - 1))], bytes);
    }
    return bytes;
  }

  QByteArray apply(Mutation mutation, QByteArray bytes) {
    if (bytes.isEmpty()) {
      return bytes;
    }
    const qsizetype at = number(0, bytes.size() - 1);
    switch (mutation) {
      case Mutation::FlipBit:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << number(0, 7)));
        break;
      case Mutation::NulByte:
        bytes[at] = '\0';
        break;
      case Mutation::FfByte:
        bytes[at] = '\xFF';
        break;
      case Mutation::Cut:
        bytes.truncate(at);
        break;
      case Mutation::Drop:
        bytes.remove(at, pieceLength(bytes, at));
        break;
      case Mutation::Repeat: {
        const QByteArray piece = bytes.mid(at, pieceLength(bytes, at));
        bytes.insert(at, piece.repeated(number(1, 8)).left(kMaxMutationGrowth / 2));
        break;
      }
      case Mutation::Swap: {
        const qsizetype other = number(0, bytes.size() - 1);
        const qsizetype first = std::min(at, other);
        const qsizetype second = std::max(at, other);
        const qsizetype length = std::min(pieceLength(bytes, first), second - first);
        const QByteArray a = bytes.mid(first, length);
        const QByteArray b = bytes.mid(second, length);
        bytes.replace(second, b.size(), a);
        bytes.replace(first, a.size(), b);
        break;
      }
      case Mutation::LongField: {
        static constexpr char kFill[] = "9,.-<A\"=[";
        bytes.insert(at, QByteArray(number(1000, 20000), kFill[number(0, sizeof kFill - 2)]));
        break;
      }
      case Mutation::LongLine:
        bytes.insert(at, "\n" + QByteArray(number(20000, kMaxMutationGrowth / 2), 'x') + "\n");
        break;
      case Mutation::BadUtf8: {
        static constexpr std::array<const char*, 8> kBroken = {
            "\xC3",              // lead byte without its continuation
            "\xE2\x82",          // three-byte sequence cut short
            "\x80\x80",          // continuation bytes alone
            "\xC0\xAF",          // overlong "/"
            "\xED\xA0\x80",      // surrogate
            "\xF4\x90\x80\x80",  // beyond U+10FFFF
            "\xFE\xFF",          // never valid
            "\xEF\xBB\xBF",      // a byte order mark in the middle
        };
        bytes.insert(at, kBroken[static_cast<size_t>(number(0, std::ssize(kBroken) - 1))]);
        break;
      }
    }
    return bytes;
  }

  // A whole number from..to, both included.
  qsizetype number(qsizetype from, qsizetype to) {
    return std::uniform_int_distribution<qsizetype>(from, to)(random_);
  }

 private:
  // Length of a piece starting at `at`: mostly short, now and then long.
  qsizetype pieceLength(const QByteArray& bytes, qsizetype at) {
    const qsizetype left = bytes.size() - at;
    return std::min(left, number(1, number(0, 3) == 0 ? 2000 : 40));
  }

  std::mt19937 random_;
};

}  // namespace korvian::testing

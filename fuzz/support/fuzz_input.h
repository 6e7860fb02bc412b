#pragma once

// What the fuzz targets share: the input split into control bytes and payload, and a scratch
// folder for readers that take a file path.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace korvian::fuzz {

// The fuzzer's bytes, read from the front. Control bytes past the end read as 0, so every
// input, however short, is a valid one.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))) {}

  quint8 takeByte() {
    if (position_ >= bytes_.size()) return 0;
    return static_cast<quint8>(bytes_[position_++]);
  }

  // The bytes up to the next `end` byte (which is dropped), or all that are left.
  QByteArray takeUpTo(char end) {
    const qsizetype found = bytes_.indexOf(end, position_);
    const qsizetype stop = found < 0 ? bytes_.size() : found;
    const QByteArray part = bytes_.mid(position_, stop - position_);
    position_ = found < 0 ? bytes_.size() : found + 1;
    return part;
  }

  QByteArray takeLine() { return takeUpTo('\n'); }

  // Everything not taken yet, as a deep copy.
  QByteArray rest() const { return bytes_.mid(position_); }

 private:
  QByteArray bytes_;
  qsizetype position_ = 0;
};

// The whole input as bytes of their own.
inline QByteArray inputBytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Chunk sizes, steps and other choices from a small seed, the same on every replay.
class FuzzChoices {
 public:
  explicit FuzzChoices(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}

  // A number in 1..limit.
  qsizetype upTo(qsizetype limit) {
    state_ = state_ * 1664525u + 1013904223u;
    return 1 + static_cast<qsizetype>((state_ >> 8) % static_cast<std::uint32_t>(limit));
  }

 private:
  std::uint32_t state_;
};

// One input of a target whose readers are tried with at most maxSize bytes (scripts/fuzz gives
// the fuzzer the same -max_len): a larger one is passed over, the others go to the run, read from
// the front.
template <std::size_t maxSize, typename Run>
int forInputUpTo(const std::uint8_t* data, std::size_t size, Run run) {
  if (size <= maxSize) run(FuzzInput(data, size));
  return 0;
}

// A folder of this process, removed when it ends.
inline const QTemporaryDir& scratchFolder() {
  static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/korvian-fuzz-XXXXXX"));
  return folder;
}

// Writes the bytes to a file of the scratch folder and returns its path.
inline QString scratchFile(const QString& name, const QByteArray& bytes) {
  const QString path = scratchFolder().filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
  return path;
}

// Ends the run as a found fault, saying which promise the input broke.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace korvian::fuzz

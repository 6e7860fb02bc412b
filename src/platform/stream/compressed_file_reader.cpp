/*
 * Reads a file's unpacked bytes, whether it is stored plain, as gzip or as bzip2. open() chooses a
 * decoder by the first bytes, not by the file name, and read() passes each request to it. One
 * template runs both packed formats, with a small codec class for each library's calls and result
 * codes. An error in reading sticks: later reads fail until open() is called again.
 */
#include "platform/stream/compressed_file_reader.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <utility>
#include <limits>

namespace korvian {
namespace {

constexpr qint64 kPackedChunk = 64 * 1024;
// Both libraries count the output room in an unsigned int, so a larger request is cut to this and
// returns fewer bytes than asked for.
constexpr qint64 kMaxOutput = std::numeric_limits<unsigned int>::max();

QString cutText() { return QStringLiteral("the packed file ends in the middle of its data"); }

}  // namespace

// The size is the number of valid bytes in `head`. Too few for a signature, or -1 from a failed
// peek, gives Plain. For bzip2 the fourth byte must be its block size digit, 1 to 9.
FileCompression detectCompression(const char* head, qint64 size) {
  if (size >= 2 && static_cast<unsigned char>(head[0]) == 0x1f && static_cast<unsigned char>(head[1]) == 0x8b) {
    return FileCompression::Gzip;
  }
  if (size >= 4 && head[0] == 'B' && head[1] == 'Z' && head[2] == 'h' && head[3] >= '1' && head[3] <= '9') {
    return FileCompression::Bzip2;
  }
  return FileCompression::Plain;
}

// Reads unpacked bytes from the file; returns the count, 0 at the end, -1 with error set.
class CompressedFileReader::Decoder {
 public:
  virtual ~Decoder() = default;
  virtual qint64 read(QFile& file, char* data, qint64 size, QString& error) = 0;
};

namespace {

class PlainDecoder final : public CompressedFileReader::Decoder {
 public:
  qint64 read(QFile& file, char* data, qint64 size, QString& error) override {
    const qint64 n = file.read(data, size);
    if (n < 0) error = file.errorString();
    return n;
  }
};

// The packed input of one of the unpackers: refilled from the file when used up. A stream may
// hold several members one after the other (as `cat a.gz b.gz` makes them).
template <typename Stream, typename Codec>
class PackedDecoder final : public CompressedFileReader::Decoder {
 public:
  PackedDecoder() : input_(kPackedChunk, '\0') { codec_.begin(stream_); }
  ~PackedDecoder() override { codec_.end(stream_); }
  PackedDecoder(const PackedDecoder&) = delete;
  PackedDecoder& operator=(const PackedDecoder&) = delete;

  // Unpacks until the room is full or the file ends. An end of file is regular only right after a
  // complete member; anywhere else the data was cut off. Reading on after the regular end returns
  // 0 again.
  qint64 read(QFile& file, char* data, qint64 size, QString& error) override {
    stream_.next_out = reinterpret_cast<decltype(stream_.next_out)>(data);
    stream_.avail_out = static_cast<unsigned int>(std::min(size, kMaxOutput));
    const unsigned int wanted = stream_.avail_out;
    while (stream_.avail_out > 0) {
      if (stream_.avail_in == 0) {
        const qint64 n = file.read(input_.data(), input_.size());
        if (n < 0) {
          error = file.errorString();
          return -1;
        }
        if (n == 0) {
          if (memberDone_) break;
          error = cutText();
          return -1;
        }
        stream_.next_in = reinterpret_cast<decltype(stream_.next_in)>(input_.data());
        stream_.avail_in = static_cast<unsigned int>(n);
      }
      // The next member starts only when more input is there; starting it right at the member's
      // end would make a complete file look cut off.
      if (memberDone_) {
        codec_.end(stream_);
        codec_.begin(stream_);
        memberDone_ = false;
      }
      const typename Codec::Outcome outcome = codec_.step(stream_, error);
      if (outcome == Codec::Outcome::Failed) return -1;
      memberDone_ = outcome == Codec::Outcome::MemberEnd;
    }
    // With 1000 bytes wanted and 300 still free, 700 were unpacked.
    return wanted - stream_.avail_out;
  }

 private:
  Stream stream_{};
  Codec codec_;
  // stream_.next_in points into this buffer between reads, so it keeps its size and place.
  QByteArray input_;
  bool memberDone_ = false;
};

struct GzipCodec {
  enum class Outcome { Going, MemberEnd, Failed };
  void begin(z_stream& z) {
    // Input left in the buffer after a member belongs to the next one, so its position and count
    // are carried over the new start.
    const auto [in, avail] = std::pair{z.next_in, z.avail_in};
    inflateInit2(&z, 15 + 16);  // gzip wrapper only
    z.next_in = in;
    z.avail_in = avail;
  }
  void end(z_stream& z) { inflateEnd(&z); }
  Outcome step(z_stream& z, QString& error) {
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) return Outcome::MemberEnd;
    // Z_BUF_ERROR only says that no progress was possible with the present input or room; the loop
    // in read() then refills or ends.
    if (rc == Z_OK || rc == Z_BUF_ERROR) return Outcome::Going;
    error = QStringLiteral("gzip data damaged: %1").arg(QString::fromLatin1(z.msg ? z.msg : "unknown"));
    return Outcome::Failed;
  }
};

struct Bzip2Codec {
  enum class Outcome { Going, MemberEnd, Failed };
  void begin(bz_stream& bz) {
    const auto [in, avail] = std::pair{bz.next_in, bz.avail_in};
    BZ2_bzDecompressInit(&bz, 0, 0);
    bz.next_in = in;
    bz.avail_in = avail;
  }
  void end(bz_stream& bz) { BZ2_bzDecompressEnd(&bz); }
  Outcome step(bz_stream& bz, QString& error) {
    const int rc = BZ2_bzDecompress(&bz);
    if (rc == BZ_STREAM_END) return Outcome::MemberEnd;
    // bzip2 also returns BZ_OK when it runs out of input, so no second code is needed here.
    if (rc == BZ_OK) return Outcome::Going;
    error = QStringLiteral("bzip2 data damaged (code %1)").arg(rc);
    return Outcome::Failed;
  }
};

}  // namespace

CompressedFileReader::CompressedFileReader() = default;
CompressedFileReader::~CompressedFileReader() = default;

bool CompressedFileReader::open(const QString& path) {
  decoder_.reset();
  file_.close();
  errorText_.clear();
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    errorText_ = QStringLiteral("%1: %2").arg(path, file_.errorString());
    return false;
  }
  char head[4] = {};
  // peek() leaves the position at 0, so the decoder still gets the signature bytes, which are part
  // of its data.
  compression_ = detectCompression(head, file_.peek(head, sizeof head));
  switch (compression_) {
    case FileCompression::Plain: decoder_ = std::make_unique<PlainDecoder>(); break;
    case FileCompression::Gzip: decoder_ = std::make_unique<PackedDecoder<z_stream, GzipCodec>>(); break;
    case FileCompression::Bzip2: decoder_ = std::make_unique<PackedDecoder<bz_stream, Bzip2Codec>>(); break;
  }
  return true;
}

qint64 CompressedFileReader::read(char* data, qint64 size) {
  if (!decoder_) {
    errorText_ = QStringLiteral("no file open");
    return -1;
  }
  if (!errorText_.isEmpty()) return -1;
  return decoder_->read(file_, data, size, errorText_);
}

// For packed files this runs ahead of the bytes handed out, as input is fetched in chunks of up to
// 64 KiB.
qint64 CompressedFileReader::packedPosition() const { return file_.isOpen() ? file_.pos() : 0; }

}  // namespace korvian

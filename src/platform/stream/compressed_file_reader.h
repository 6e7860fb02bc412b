#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace korvian {

// How a file's bytes are packed, told by its first bytes (never by its name).
enum class FileCompression { Plain, Gzip, Bzip2 };

// The packing that the first bytes of a file show: the gzip magic 1F 8B, the bzip2 magic "BZh"
// with a block size digit, else plain.
FileCompression detectCompression(const char* head, qint64 size);

// Streams a file's contents in reads of the caller's size, unpacking gzip or bzip2 on the fly
// (concatenated members included), so that a file of any size is read in fixed memory.
// A damaged or cut packed file ends with an error, never with silently short data.
class CompressedFileReader {
 public:
  CompressedFileReader();
  ~CompressedFileReader();
  CompressedFileReader(const CompressedFileReader&) = delete;
  CompressedFileReader& operator=(const CompressedFileReader&) = delete;

  // Opens the file and chooses the unpacker by its first bytes; false with errorText() when the
  // file cannot be opened.
  bool open(const QString& path);
  // Up to size unpacked bytes into data; 0 at the end of the contents, -1 on an error.
  qint64 read(char* data, qint64 size);

  FileCompression compression() const { return compression_; }
  QString errorText() const { return errorText_; }
  // Packed bytes consumed and the packed file's size, for progress.
  qint64 packedPosition() const;
  qint64 packedSize() const { return file_.size(); }

  // One unpacker; implemented beside the reader.
  class Decoder;

 private:
  QFile file_;
  std::unique_ptr<Decoder> decoder_;
  FileCompression compression_ = FileCompression::Plain;
  QString errorText_;
};

}  // namespace korvian

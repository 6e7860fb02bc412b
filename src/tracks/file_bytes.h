#pragma once

#include <QByteArray>
#include <QFile>

#include <cstddef>

namespace korvian {

// The bytes of an open file from its current position to its end, writable, for parsing in
// place. A fresh process pays the kernel for every page it touches first, and a file of many
// megabytes would cost thousands of such first touches; its bytes therefore lie in memory of
// their own, which the kernel may back with huge pages.
class FileBytes {
 public:
  // Reads the file; a file that cannot be read gives the bytes read before the failure.
  explicit FileBytes(QFile& file);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  char* data() { return data_; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }

 private:
  QByteArray streamed_;  // the bytes of a file without a size (a pipe, a device)
  char* data_ = streamed_.data();
  std::size_t mapped_ = 0;  // length of the memory of its own, 0 when there is none
  std::size_t size_ = 0;
};

}  // namespace korvian

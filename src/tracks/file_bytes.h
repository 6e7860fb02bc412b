#pragma once

#include "tracks/memory/huge_page_memory.h"

#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <functional>

namespace korvian {

// The bytes of an open file from its current position to its end, writable, for parsing in
// place. A fresh process pays the kernel for every page it touches first, and a file of many
// megabytes would cost thousands of such first touches; the bytes of a file of at least a huge
// page therefore lie in memory of their own, which the kernel may back with huge pages. Smaller
// files and files without a size (pipes, devices) are read onto the heap.
class FileBytes {
 public:
  // Reads the file; a file that cannot be read gives the bytes read before the failure. goOn,
  // when given, is asked before each piece of a file in memory of its own: false stops the
  // reading there, with the bytes read so far.
  explicit FileBytes(QFile& file, const std::function<bool()>& goOn = {});
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  char* data() { return data_; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }

 private:
  void readIntoOwnMemory(QFile& file, std::size_t length, const std::function<bool()>& goOn);

  QByteArray small_;     // the bytes when they lie on the heap
  HugePageMemory own_;   // the bytes when they lie in memory of their own
  char* data_ = small_.data();
  std::size_t size_ = 0;
};

}  // namespace korvian

#include "tracks/file_bytes.h"

#include <sys/mman.h>

namespace korvian {

namespace {

// The size of a huge page: a smaller file gains nothing from memory of its own.
constexpr qint64 kHugePage = qint64{2} << 20;

}  // namespace

FileBytes::FileBytes(QFile& file) {
  const qint64 length = file.size() - file.pos();
  if (!file.isSequential() && length >= kHugePage && readIntoMemoryOfItsOwn(file, static_cast<std::size_t>(length))) {
    return;
  }
  small_ = file.readAll();
  data_ = small_.data();
  size_ = static_cast<std::size_t>(small_.size());
}

bool FileBytes::readIntoMemoryOfItsOwn(QFile& file, std::size_t length) {
  void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  // Only advice: where the kernel keeps huge pages for those who ask, one fault then fills
  // 2 MB instead of 4 kB.
  madvise(memory, length, MADV_HUGEPAGE);
  data_ = static_cast<char*>(memory);
  mapped_ = length;
  while (size_ < length) {
    const qint64 read = file.read(data_ + size_, static_cast<qint64>(length - size_));
    if (read <= 0) break;
    size_ += static_cast<std::size_t>(read);
  }
  return true;
}

FileBytes::~FileBytes() {
  if (mapped_ > 0) munmap(data_, mapped_);
}

}  // namespace korvian

#include "tracks/file_bytes.h"

#include <sys/mman.h>

namespace korvian {

FileBytes::FileBytes(QFile& file) {
  if (file.isSequential()) {
    streamed_ = file.readAll();
    data_ = streamed_.data();
    size_ = static_cast<std::size_t>(streamed_.size());
    return;
  }
  const qint64 length = file.size() - file.pos();
  if (length <= 0) return;
  const auto wanted = static_cast<std::size_t>(length);
  void* memory = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  // Only advice: where the kernel keeps huge pages for those who ask, one fault then fills
  // 2 MB instead of 4 kB.
  madvise(memory, wanted, MADV_HUGEPAGE);
  data_ = static_cast<char*>(memory);
  mapped_ = wanted;
  while (size_ < wanted) {
    const qint64 read = file.read(data_ + size_, static_cast<qint64>(wanted - size_));
    if (read <= 0) break;
    size_ += static_cast<std::size_t>(read);
  }
}

FileBytes::~FileBytes() {
  if (mapped_ > 0) munmap(data_, mapped_);
}

}  // namespace korvian

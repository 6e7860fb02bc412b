#include "tracks/file_bytes.h"

namespace korvian {

FileBytes::FileBytes(QFile& file) {
  const qint64 length = file.size() - file.pos();
  // A smaller file gains nothing from memory of its own.
  if (!file.isSequential() && length >= qint64{HugePageMemory::kHugePage}) {
    own_ = HugePageMemory(static_cast<std::size_t>(length));
    if (own_.data()) {
      readIntoOwnMemory(file, static_cast<std::size_t>(length));
      return;
    }
  }
  small_ = file.readAll();
  data_ = small_.data();
  size_ = static_cast<std::size_t>(small_.size());
}

void FileBytes::readIntoOwnMemory(QFile& file, std::size_t length) {
  data_ = own_.data();
  while (size_ < length) {
    const qint64 read = file.read(data_ + size_, static_cast<qint64>(length - size_));
    if (read <= 0) break;
    size_ += static_cast<std::size_t>(read);
  }
}

}  // namespace korvian

/*
 * Maps private anonymous memory in whole huge pages and unmaps it in the destructor; a null data_
 * means there is nothing to unmap.
 */
#include "tracks/memory/huge_page_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace korvian {

HugePageMemory::HugePageMemory(std::size_t length) {
  // The upper bound keeps the rounding sum below from wrapping.
  if (length == 0 || length > SIZE_MAX - kHugePage) return;
  // Rounds up: 1 byte gives 2 MB, 2 MB + 1 gives 4 MB.
  const std::size_t rounded = (length + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  // Only advice: without huge pages the memory is served in small pages as any other.
  madvise(memory, rounded, MADV_HUGEPAGE);
  data_ = static_cast<char*>(memory);
  size_ = rounded;
}

HugePageMemory::~HugePageMemory() {
  if (data_) munmap(data_, size_);
}

HugePageMemory::HugePageMemory(HugePageMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

// The swap leaves the old mapping with other, whose destructor unmaps it.
HugePageMemory& HugePageMemory::operator=(HugePageMemory&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  return *this;
}

}  // namespace korvian

#pragma once

#include <cstddef>

namespace korvian {

// Writable, zeroed memory of its own that the kernel may back with huge pages: a fresh process
// pays the kernel for every page it touches first, and where the kernel keeps huge pages for
// those who ask, one such touch then fills 2 MB instead of 4 kB. The length is rounded up to
// whole huge pages, so that the memory can lie on their boundaries.
class HugePageMemory {
 public:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;

  HugePageMemory() = default;
  // At least length bytes; none (data() null) when they could not be had.
  explicit HugePageMemory(std::size_t length);
  ~HugePageMemory();
  HugePageMemory(HugePageMemory&& other) noexcept;
  HugePageMemory& operator=(HugePageMemory&& other) noexcept;
  HugePageMemory(const HugePageMemory&) = delete;
  HugePageMemory& operator=(const HugePageMemory&) = delete;

  char* data() const { return data_; }
  // The length as mapped: at least the length asked for, 0 when there is no memory.
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace korvian

#pragma once

// A fuzz input opened as a Garmin IMG map file. The bytes go to an in-memory file, which the
// readers open by path like any map file.

#include "common/vb/vb_error.h"
#include "garmin/img/img_map.h"

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace korvian::fuzz {

// Larger inputs are not tried: the real maps of the seed corpus are smaller.
inline constexpr std::size_t kMaxImgInput = 512 * 1024;

class ImgMapInput {
 public:
  ImgMapInput(const std::uint8_t* data, std::size_t size) : fd_(::memfd_create("fuzz.img", 0)) {
    if (size > kMaxImgInput || fd_ < 0 || ::write(fd_, data, size) != static_cast<ssize_t>(size)) return;
    file_.OpenFile(QStringLiteral("/proc/self/fd/%1").arg(fd_));
    map_.emplace(file_);
    if (!map_->ReadGarminHead()) map_.reset();
  }
  ~ImgMapInput() {
    map_.reset();
    file_.CloseFile();
    if (fd_ >= 0) ::close(fd_);
  }
  ImgMapInput(const ImgMapInput&) = delete;
  ImgMapInput& operator=(const ImgMapInput&) = delete;

  // The map, when the input was not too large and its header and directory could be read.
  garmin::ImgMap* map() { return map_ ? &*map_ : nullptr; }

 private:
  int fd_;
  garmin::HugeBinaryFile file_;
  std::optional<garmin::ImgMap> map_;
};

// Runs a reader call that raises a damaged-file error by contract; that error is its answer.
template <typename Call>
void allowingDamagedFileError(Call call) {
  try {
    call();
  } catch (const VbError&) {
  }
}

}  // namespace korvian::fuzz

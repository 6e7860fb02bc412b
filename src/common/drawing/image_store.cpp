/*
 * Keeps the drawing classes' shared images in one table and gives out their handles; releasing a
 * handle drops the table's share only, so an image lives on while another owner holds it.
 */
#include "common/drawing/image_store.h"

#include <limits>
#include <unordered_map>

namespace korvian {
namespace {

struct Store {
  std::unordered_map<ImageHandle, std::shared_ptr<GdiImage>> images;
  ImageHandle last = 0;
};

Store& store() {
  static Store instance;
  return instance;
}

}  // namespace

ImageHandle registerImage(std::shared_ptr<GdiImage> image) {
  Store& s = store();
  // Wraps to 1 because 0 means no image, then skips handles still in use.
  do {
    s.last = s.last == std::numeric_limits<ImageHandle>::max() ? 1 : s.last + 1;
  } while (s.images.contains(s.last));
  s.images.emplace(s.last, std::move(image));
  return s.last;
}

std::shared_ptr<GdiImage> findImage(ImageHandle handle) {
  const Store& s = store();
  const auto it = s.images.find(handle);
  return it == s.images.end() ? nullptr : it->second;
}

void releaseImage(ImageHandle handle) { store().images.erase(handle); }

}  // namespace korvian

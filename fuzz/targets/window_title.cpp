// Titles of other programs' windows against title patterns: the first line is a pattern, the
// rest a title as a window reports it (UTF-8). The title is searched by the pattern in both
// case modes and by the navigation programs' patterns.
#include "fuzz/support/fuzz_input.h"
#include "main/shell/window_services/title_pattern.h"
#include "main/shell/window_services/window_search.h"
#include "platform/testing/fake_window_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<4096>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QString pattern = QString::fromUtf8(input.takeLine());
    const QString title = QString::fromUtf8(input.rest()).left(kWindowTitleLength);
    titleMatches(title, pattern);
    testing::FakeWindowSystem display;
    display.windows = {{1, title, false}, {2, pattern, false}};
    SystemAPI::FensterSuchen(display, pattern, 0);
    SystemAPI::FensterSuchen(display, pattern, kCaseSensitive);
    SystemAPI::NaviFensterSuchen(display, 0);
  });
}

#pragma once

// What a test program makes once for several of its tests (a bus with its servers) ends at the
// end of the test program's main, after the last test and before the main looks for the
// sanitizer reports of the processes the tests started. A static would end after the main, when
// the report folder is gone and nobody looks any more.

#include <functional>
#include <utility>
#include <vector>

namespace korvian::testing {

inline std::vector<std::function<void()>>& testProgramEnds() {
  static std::vector<std::function<void()>> ends;
  return ends;
}

// Runs end at the end of the test program's main.
inline void atTestProgramEnd(std::function<void()> end) { testProgramEnds().push_back(std::move(end)); }

// Ends what was made, the last made first; the main calls it.
inline void endTestProgram() {
  std::vector<std::function<void()>>& ends = testProgramEnds();
  while (!ends.empty()) {
    const std::function<void()> end = std::move(ends.back());
    ends.pop_back();
    end();
  }
}

}  // namespace korvian::testing

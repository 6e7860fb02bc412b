#pragma once

// The exit code of a test program whose tests all passed but at least one skipped. ctest counts
// a process that ends so as skipped (SKIP_RETURN_CODE, cmake/KorvianTestVerdict.cmake); a process
// with a failing test exits 1 and counts as failed, whatever else it skipped.

namespace korvian::testing {

inline constexpr int kSkippedExitCode = 77;

}  // namespace korvian::testing

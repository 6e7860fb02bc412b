# How ctest reads a test program's end, for every test program of the project (the suites of
# cmake/KorvianTestSuites.cmake and the shards of korvian_tests): a program whose tests passed
# with a skip among them exits 77 (src/common/testing/skipped_exit_code.h) and counts as skipped;
# any other end counts by its exit code. GoogleTest's skip marker in the output does not count,
# so a skip cannot hide a failure of another test in the same process.
set(KORVIAN_TEST_VERDICT_PROPERTIES SKIP_RETURN_CODE 77)

#pragma once

// Rows of the program tests: each row is one test, named after the row, that drives the running
// program as a user does.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace korvian::testing {

template <class Fixture>
struct ProgramRow {
  const char* name;
  std::function<void(Fixture&)> drive;
};

template <class Fixture>
void PrintTo(const ProgramRow<Fixture>& row, std::ostream* out) {
  *out << row.name;
}

// The row's name as its test's name.
struct RowName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return info.param.name;
  }
};

}  // namespace korvian::testing

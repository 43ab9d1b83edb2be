#pragma once

#include <string>

#include <gtest/gtest.h>

namespace tamsek::testing {

// Names a parameterised test's cases by their `name` member, so that a failing case reads as
// the row of the table it came from:
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, ::testing::ValuesIn(kCases), testing::CaseName());
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace tamsek::testing

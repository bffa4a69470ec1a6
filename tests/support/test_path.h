// A file path in the test binary's directory, unique to the running test.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace lumo::test {

// The suite and test names make it unique; a '/' in them (parameterised tests) would name a
// directory, so it becomes '_'.
inline std::string TestFilePath(const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : unique)
        if (c == '/') c = '_';
    return std::string(LUMO_TEST_BINARY_DIR) + "/" + unique + "." + name;
}

} // namespace lumo::test

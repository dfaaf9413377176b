#pragma once

// The test program's scratch folder, where the tests write their files: made
// new on first use, and removed, with what killed runs of this user left,
// when the tests are done (a gtest Environment).

#include <string>
#include <string_view>

namespace greet_test {

// A fresh, empty file in a folder named after the running test, in the test
// program's scratch folder (made new by mkdtemp in the temporary directory,
// mode 0700); returns its path. The folder goes when the test program ends.
std::string temporary_path(std::string_view name);

}  // namespace greet_test

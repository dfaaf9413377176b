#pragma once

// The cases of the real-kernel boots, by name, in the order the harness runs
// them: the one list of them. The harness runs each by its name (run_case,
// cases.cpp), and tests/kernel/tests.cmake reads the names from the quoted
// lines below, one a line, for the case tests kernel/<platform>/<name>.

#include <string_view>

namespace init {

inline constexpr std::string_view case_names[] = {
    "pipe",
    "file",
    "dev-null",
    "terminal",
    "closed",
    "read-only",
    "dev-full",
    "broken-pipe",
    "broken-pipe-ignored",
    "broken-pipe-blocked",
    "pid-namespace",
    "pid-namespace-broken-pipe",
    "restart",
    "continued-twenty-times",
    "exit-refused",
    "register",
};

}  // namespace init

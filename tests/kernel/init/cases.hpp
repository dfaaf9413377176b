#pragma once

// The case table of the real-kernel boots: each case sets up standard output
// and the signal state as its name says, runs the program, and checks how it
// ended and what it wrote. The table is in cases.cpp, one line a case, and
// tests/kernel/tests.cmake reads the names from there, so that each has its
// test, kernel/<platform>/<name>.

#include "line.hpp"

#include <span>
#include <string_view>

namespace init {

// The programs a case may run.
struct Programs {
    char const* hello;
    // The register fixture (tests/kernel/register), where the platform has
    // one.
    char const* register_fixture;
};

// What a case found.
struct Verdict {
    enum class Kind { ok, failed, not_here };
    Kind kind = Kind::ok;
    // Why it failed.
    Line why;
};

struct Case {
    std::string_view name;
    Verdict (*run)(Programs const& programs);
};

std::span<Case const> all_cases();

}  // namespace init

#pragma once

// The case table of the real-kernel boots: each case sets up standard output
// and the signal state as its name says, runs the program, and checks how it
// ended and what it wrote. The table is in cases.cpp, one line a case, and
// tests/kernel/tests.cmake reads the names from there, so that each has its
// test, kernel/<platform>/<name>. Each case prints its own line:
//   greet-kernel: CASE ok
//   greet-kernel: CASE FAIL: what was seen

#include "line.hpp"

#include <string_view>

namespace init {

// The programs a case may run.
struct Programs {
    char const* greet;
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

// Which cases to run: all, where the harness is the kernel's /init, or
// those its command line names.
class Selection {
public:
    // Every case.
    Selection() = default;
    // The `count` cases named in `names`.
    Selection(char const* const* names, long count) : names_(names), count_(count), all_(false) {}
    bool operator()(std::string_view name) const;

private:
    char const* const* names_ = nullptr;
    long count_ = 0;
    bool all_ = true;
};

// Runs the cases `wanted` asks for, in the table's order, with `programs`,
// and prints each one's line; false when any failed.
bool run_cases(Programs const& programs, Selection const& wanted);

}  // namespace init

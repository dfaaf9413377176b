#pragma once

// The cases of the real-kernel boots: each case sets up standard output and
// the signal state as its name says, runs the program, and checks how it
// ended and what it wrote. Their names are case_names.hpp's list, which
// tests/kernel/tests.cmake reads too, so that each has its test,
// kernel/<platform>/<name>. Each case prints its own line:
//   greet-kernel: CASE ok
//   greet-kernel: CASE FAIL: what was seen

#include <string_view>

namespace init {

// The programs a case may run.
struct Programs {
    char const* greet;
    // The register fixture (tests/kernel/register), where the platform has
    // one.
    char const* register_fixture;
};

// Whether `name` is one of case_names.
bool is_case(std::string_view name);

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

// Runs the cases `wanted` asks for, in case_names' order, with `programs`,
// and prints each one's line; false when any failed.
bool run_cases(Programs const& programs, Selection const& wanted);

}  // namespace init

#pragma once

// Well-known tools the tests drive the program with: strace to watch and
// fault its system calls from outside, and the emulator's own log of the
// calls a program under emulation makes.

#include "support/launch.hpp"

#include <optional>
#include <string>
#include <vector>

namespace greet_test {

// The full path of `tool` on PATH, if it is installed.
std::optional<std::string> find_tool(std::string const& tool);

// True when GREET_REQUIRE_TOOLS=1: then a missing or unusable tool fails the
// test that needs it instead of skipping it.
bool tools_required();

// One system call the program made.
struct Call {
    std::string name;                 // "write"
    std::vector<std::string> args{};  // as the log shows them: "1", "14", "0x8005b0"
    std::string result{};             // "14", "-1 EPIPE (Broken pipe)"; empty if it never returned
    std::string line;                 // the whole line, for messages
};

struct Traced {
    Outcome outcome;          // how the program ended, as if untraced
    std::vector<Call> calls;  // in order, from the first after execve
    std::string log;          // the whole log, for failure messages
};

// Runs `launch` and logs every system call the program makes: under strace
// natively, and with the emulator's own log under emulation, which shows the
// program's calls rather than the emulator's.
Traced trace(Launch const& launch);

// Runs `launch` under strace with `faults` (such as "write:error=EIO"), each
// injected as strace's -e inject=FAULT. Under emulation strace watches the
// emulator, which makes the program's writes and waits as its own, so the
// calls kept are those either way: writes to fd 1, waits on fd 1,
// exit_group and exit.
Traced inject(Launch const& launch, std::vector<std::string> const& faults);

// The strace command that traces whatever it runs, with every process and
// thread logged to a file of its own beside `log_path`, and what those files
// hold, one after the other.
std::vector<std::string> strace_command(std::string const& log_path);
std::string read_strace_logs(std::string const& log_path);

// The calls in a log written by strace or by qemu's -strace.
std::vector<Call> calls_in(std::string const& log);

// The names of the calls, in order.
std::vector<std::string> names(std::vector<Call> const& calls);

// How many of the calls are `name`.
int count(std::vector<Call> const& calls, std::string const& name);

}  // namespace greet_test

// Ends the running test for want of something this machine lacks: skipped
// with the reason, or failed under GREET_REQUIRE_TOOLS=1, where nothing may
// be skipped.
#define GREET_UNAVAILABLE(reason)                                                   \
    do {                                                                            \
        if (::greet_test::tools_required()) {                                       \
            GTEST_FAIL() << reason << " (GREET_REQUIRE_TOOLS=1: nothing may skip)"; \
        }                                                                           \
        GTEST_SKIP() << reason;                                                     \
    } while (false)

// Ends the running test as unavailable when `tool` is not installed, and
// otherwise gives its path.
#define GREET_REQUIRE_TOOL(variable, tool)                                             \
    std::optional<std::string> const variable##_found = ::greet_test::find_tool(tool); \
    if (!variable##_found) {                                                           \
        GREET_UNAVAILABLE(tool << " is not installed");                                \
    }                                                                                  \
    std::string const variable = *variable##_found

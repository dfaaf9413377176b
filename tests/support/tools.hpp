#pragma once

// Well-known tools the tests drive the program with: strace to watch and
// fault its system calls, qemu-user and valgrind to run it elsewhere.

#include "support/launch.hpp"

#include <optional>
#include <string>
#include <vector>

namespace hello_test {

// The full path of `tool` on PATH, if it is installed.
std::optional<std::string> find_tool(std::string const& tool);

// One system call as strace logged it.
struct Call {
    std::string name;  // "write"
    std::string line;  // the whole line, arguments and result
};

struct Traced {
    Outcome outcome;          // strace passes on the program's exit or signal
    std::vector<Call> calls;  // execve first
    std::string log;          // the whole log, for failure messages
};

// Runs `launch` under strace with `options` (such as "-e",
// "inject=write:error=EIO"). strace logs to a file, never to fd 2, so what
// the program itself writes there stays visible.
Traced trace(Launch launch, std::vector<std::string> const& options = {});

// The names of the calls, in order.
std::vector<std::string> names(std::vector<Call> const& calls);

// How many of the calls are `name`.
int count(std::vector<Call> const& calls, std::string const& name);

}  // namespace hello_test

// Skips the running test with the reason when `tool` is not installed, and
// otherwise gives its path.
#define HELLO_REQUIRE_TOOL(variable, tool)                                              \
    std::optional<std::string> const variable##_found = ::hello_test::find_tool(tool);   \
    if (!variable##_found) {                                                             \
        GTEST_SKIP() << tool << " is not installed";                                     \
    }                                                                                    \
    std::string const variable = *variable##_found

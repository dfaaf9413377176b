#pragma once

// How a child ended, checked against the facts of its wait status: these
// compare WIFEXITED and WEXITSTATUS, or WIFSIGNALED and WTERMSIG, themselves,
// and use words only for the message.

#include <gtest/gtest.h>

namespace greet_test {

// Passes when the child exited with `code`.
testing::AssertionResult exited_with(int status, int code);

// Passes when the child was killed by `signal`.
testing::AssertionResult killed_by(int status, int signal);

// A wait status in words, "exit 0" or "signal SIGPIPE", for messages.
std::string describe(int status);

}  // namespace greet_test

#include "support/status.hpp"

#include <cstring>
#include <string>
#include <sys/wait.h>

namespace greet_test {

std::string describe(int status)
{
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        char const* name = sigabbrev_np(WTERMSIG(status));
        return "signal " + (name ? "SIG" + std::string(name) : std::to_string(WTERMSIG(status)));
    }
    return "status " + std::to_string(status);
}

testing::AssertionResult exited_with(int status, int code)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == code) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "expected exit " << code << ", got " << describe(status);
}

testing::AssertionResult killed_by(int status, int signal)
{
    if (WIFSIGNALED(status) && WTERMSIG(status) == signal) {
        return testing::AssertionSuccess();
    }
    char const* name = sigabbrev_np(signal);
    return testing::AssertionFailure() << "expected death by SIG" << (name ? name : "?") << " ("
                                       << signal << "), got " << describe(status);
}

}  // namespace greet_test

// When the exit is refused: the process ends by exit instead, and where that
// is refused too it stops at the trap that follows, never running on.

#include "support/launch.hpp"
#include "support/scratch.hpp"
#include "support/status.hpp"
#include "support/target.hpp"
#include "support/tools.hpp"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

using namespace greet_test;

namespace {

using Names = std::vector<std::string>;

TEST(ExitRefused, EndsTheProcessByExitInstead)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // A filter that refuses exit_group: the one thread ends by exit, and
    // nothing runs on after it (past the end lies the entry code, which
    // would print the line again and again).
    if (!target().emulated()) {
        Traced const t = inject({}, {"exit_group:error=EPERM"});
        EXPECT_TRUE(exited_with(t.outcome.status, 0)) << t.log;
        EXPECT_EQ(t.outcome.out, greeting_line);
        EXPECT_EQ(names(t.calls), (Names{"write", "exit_group", "exit"})) << t.log;
        return;
    }
    // Under emulation strace sees the emulator, which makes the program's
    // exit_group as its own: the first is refused, and the program's exit,
    // which the emulator carries out with an exit_group of its own, is not.
    // The emulator's log shows the program's calls.
    std::string const guest_log = temporary_path("guest.log");
    Traced const t = inject({.emulator_options = {"-strace", "-D", guest_log}},
                            {"exit_group:error=EPERM:when=1"});
    std::string const log = read_file(guest_log);
    EXPECT_TRUE(exited_with(t.outcome.status, 0)) << log;
    EXPECT_EQ(t.outcome.out, greeting_line);
    EXPECT_EQ(names(calls_in(log)), (Names{"write", "exit_group", "exit"})) << log;
    EXPECT_TRUE(std::any_of(t.calls.begin(), t.calls.end(),
                            [](Call const& call) {
                                return call.name == "exit_group" &&
                                    call.result.starts_with("-1 EPERM");
                            }))
        << "strace refused no exit_group:\n"
        << t.log;
}

TEST(ExitRefused, AndExitTooStopsAtATrap)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = inject({}, {"exit_group:error=EPERM", "exit:error=EPERM"});
    EXPECT_TRUE(killed_by(t.outcome.status, SIGILL)) << t.log;
    EXPECT_EQ(t.outcome.out, greeting_line);
    EXPECT_EQ(names(t.calls), (Names{"write", "exit_group", "exit"})) << t.log;
}

}  // namespace

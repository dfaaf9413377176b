// The write loop under faults that strace injects into the real binary:
// short, interrupted, would-block and failing writes.

#include "support/status.hpp"
#include "support/target.hpp"
#include "support/tools.hpp"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

using namespace greet_test;

namespace {

using Names = std::vector<std::string>;

// Runs the program with `faults`, each strace's inject=FAULT.
Traced with_faults(Launch const& launch, std::vector<std::string> const& faults)
{
    std::vector<std::string> options;
    for (std::string const& fault : faults) {
        options.push_back("inject=" + fault);
    }
    return inject(launch, options);
}

class ShortFirstWrite : public testing::TestWithParam<int> {};

TEST_P(ShortFirstWrite, RestOfTheLineFollowsFromWhereItStopped)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    int const accepted = GetParam();
    // The injected call writes nothing and claims `accepted` bytes, so what
    // arrives is exactly what the program wrote next.
    Traced const t = with_faults({}, {"write:retval=" + std::to_string(accepted) + ":when=1"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line.substr(static_cast<std::size_t>(accepted))) << t.log;
    EXPECT_EQ(names(t.calls), (Names{"write", "write", "exit_group"})) << t.log;
}

INSTANTIATE_TEST_SUITE_P(EveryLength, ShortFirstWrite, testing::Range(1, 14));

TEST(ShortWrites, OneByteAtATimeStillDeliversTheLine)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // Thirteen calls in a row accept one byte each; the fourteenth is real.
    Traced const t = with_faults({}, {"write:retval=1:when=1..13"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, "\n") << t.log;
    EXPECT_EQ(count(t.calls, "write"), 14) << t.log;
}

struct Interrupted {
    std::string name;
    std::string when;  // which write calls fail, in strace's terms
    int writes;        // how many write calls that makes in all
};

void PrintTo(Interrupted const& i, std::ostream* out)
{
    *out << i.name;
}

class InterruptedWrite : public testing::TestWithParam<Interrupted> {};

TEST_P(InterruptedWrite, IsRetriedUntilTheLineIsOut)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = with_faults({}, {"write:error=EINTR:when=" + GetParam().when});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line) << t.log;
    EXPECT_EQ(count(t.calls, "write"), GetParam().writes) << t.log;
}

INSTANTIATE_TEST_SUITE_P(Times, InterruptedWrite,
                         testing::Values(Interrupted{"Once", "1", 2},
                                         Interrupted{"FiveTimes", "1..5", 6},
                                         Interrupted{"AHundredTimes", "1..100", 101}),
                         [](testing::TestParamInfo<Interrupted> const& info) {
                             return info.param.name;
                         });

TEST(WouldBlock, WaitsForRoomThenWritesAgain)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = with_faults({}, {"write:error=EAGAIN:when=1"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line) << t.log;
    EXPECT_EQ(names(t.calls), (Names{"write", "ppoll", "write", "exit_group"})) << t.log;
    ASSERT_GE(t.calls.size(), 2u) << t.log;
    Call const& wait = t.calls[1];
    ASSERT_GE(wait.args.size(), 3u) << wait.line;
    EXPECT_EQ(wait.args[0], "[{fd=1, events=POLLOUT}]") << "waits on fd 1 for room: " << wait.line;
    EXPECT_EQ(wait.args[2], "NULL") << "with no timeout: " << wait.line;
}

TEST(WouldBlock, InterruptedWaitIsResumed)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = with_faults({}, {"write:error=EAGAIN:when=1", "ppoll:error=EINTR:when=1"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line) << t.log;
    EXPECT_EQ(names(t.calls), (Names{"write", "ppoll", "ppoll", "write", "exit_group"})) << t.log;
}

TEST(WouldBlock, FailedWaitEndsTheAttemptWithExitZero)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = with_faults({}, {"write:error=EAGAIN", "ppoll:error=ENOMEM"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.err, "");
    EXPECT_EQ(names(t.calls), (Names{"write", "ppoll", "exit_group"})) << t.log;
}

TEST(NothingWritten, WriteAcceptingNothingIsNotRetried)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // Every write would return 0: trying again would loop for ever.
    Traced const t = with_faults({}, {"write:retval=0"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, "");
    EXPECT_EQ(t.outcome.err, "");
    EXPECT_EQ(names(t.calls), (Names{"write", "exit_group"})) << t.log;
}

class FailedWrite : public testing::TestWithParam<std::string> {};

TEST_P(FailedWrite, IsDisregardedWithExitZero)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = with_faults({}, {"write:error=" + GetParam()});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, "");
    EXPECT_EQ(t.outcome.err, "");
    EXPECT_EQ(names(t.calls), (Names{"write", "exit_group"})) << t.log;
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedWrite,
                         testing::Values("ENOSPC", "EIO", "EBADF", "EFAULT", "EINVAL", "EDQUOT",
                                         "EPERM", "ENOSYS"));

TEST(BrokenPipe, ReportedWithoutTheSignalStillEndsBySigpipe)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // An injected EPIPE comes without the kernel's signal: the program raises it.
    Traced const t = with_faults({}, {"write:error=EPIPE"});
    EXPECT_TRUE(killed_by(t.outcome.status, SIGPIPE)) << t.log;
    EXPECT_NE(t.log.find("+++ killed by SIGPIPE +++"), std::string::npos) << t.log;
}

TEST(BrokenPipe, WithSigpipeIgnoredStillEndsBySigpipe)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t =
        with_faults({.before_exec = [] { signal(SIGPIPE, SIG_IGN); }}, {"write:error=EPIPE"});
    EXPECT_TRUE(killed_by(t.outcome.status, SIGPIPE)) << t.log;
    EXPECT_NE(t.log.find("+++ killed by SIGPIPE +++"), std::string::npos) << t.log;
    EXPECT_EQ(t.outcome.err, "");
}

TEST(BrokenPipe, WhenTheSignalCannotBeRaisedExitsTwo)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // As under a sandbox that refuses kill: no signal can end the process.
    Traced const t = with_faults({}, {"write:error=EPIPE", "kill:error=EPERM"});
    EXPECT_TRUE(exited_with(t.outcome.status, 2)) << t.log;
    EXPECT_EQ(t.outcome.err, "");
    EXPECT_EQ(count(t.calls, "write"), 1) << t.log;
}

TEST(ExitRefused, EndsTheProcessByExitInstead)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // A filter that refuses exit_group: the one thread ends by exit, and
    // nothing runs on after it (past the end lies the entry code, which
    // would print the line again and again).
    if (!target().emulated()) {
        Traced const t = with_faults({}, {"exit_group:error=EPERM"});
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
    Traced const t = with_faults({.emulator_options = {"-strace", "-D", guest_log}},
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
    Traced const t = with_faults({}, {"exit_group:error=EPERM", "exit:error=EPERM"});
    EXPECT_TRUE(killed_by(t.outcome.status, SIGILL)) << t.log;
    EXPECT_EQ(t.outcome.out, greeting_line);
    EXPECT_EQ(names(t.calls), (Names{"write", "exit_group", "exit"})) << t.log;
}

}  // namespace

// When the write fails: whatever the error, and whether standard output is
// closed, read-only or a full device, it is disregarded, nothing is printed
// and the exit status stays 0.

#include "support/launch.hpp"
#include "support/scratch.hpp"
#include "support/status.hpp"
#include "support/tools.hpp"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace greet_test;

namespace {

using Names = std::vector<std::string>;

TEST(WriteError, ClosedStandardOutputExitsZeroSilently)
{
    Outcome const o = run({.before_exec = [] { ::close(1); }});
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(o.err, "");
}

TEST(WriteError, AllThreeStandardDescriptorsClosedExitsZero)
{
    Outcome const o = run({.before_exec = [] {
        ::close(0);
        ::close(1);
        ::close(2);
    }});
    EXPECT_TRUE(exited_with(o.status, 0));
}

TEST(WriteError, ReadOnlyStandardOutputExitsZeroAndLeavesTheFile)
{
    std::string const path = temporary_path("read-only");
    std::ofstream{path} << "kept\n";
    Outcome const o = run_with_output(path, O_RDONLY);
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(read_file(path), "kept\n");
}

TEST(WriteError, FullDeviceExitsZeroSilently)
{
    Outcome const o = run_with_output("/dev/full", O_WRONLY);
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(o.err, "");
}

TEST(WriteError, WriteAcceptingNothingIsNotRetried)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // Every write would return 0: trying again would loop for ever.
    Traced const t = inject({}, {"write:retval=0"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, "");
    EXPECT_EQ(t.outcome.err, "");
    EXPECT_EQ(names(t.calls), (Names{"write", "exit_group"})) << t.log;
}

class FailedWrite : public testing::TestWithParam<std::string> {};

TEST_P(FailedWrite, IsDisregardedWithExitZero)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = inject({}, {"write:error=" + GetParam()});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, "");
    EXPECT_EQ(t.outcome.err, "");
    EXPECT_EQ(names(t.calls), (Names{"write", "exit_group"})) << t.log;
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedWrite,
                         testing::Values("ENOSPC", "EIO", "EBADF", "EFAULT", "EINVAL", "EDQUOT",
                                         "EPERM", "ENOSYS"));

}  // namespace

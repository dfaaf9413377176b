// The tests' own machinery, proven where it can fail silently: the status
// checks against wait statuses whose meaning is known, the scratch folder,
// the deadline on a child that hangs (whose failure the test catches), and,
// as a fixture that must fail (registered to fail, in tests/CMakeLists.txt),
// a failure that prints gtest's own skip marker.

#include "support/launch.hpp"
#include "support/scratch.hpp"
#include "support/status.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace greet_test;

namespace {

struct KnownStatus {
    char const* name;
    int status;     // as waitpid reports it
    int exit_code;  // -1: not an exit
    int signal;     // 0: not a death by signal
};

void PrintTo(KnownStatus const& s, std::ostream* out)
{
    *out << s.name;
}

class Status : public testing::TestWithParam<KnownStatus> {};

TEST_P(Status, ChecksTellExitsAndSignalsApart)
{
    KnownStatus const& s = GetParam();
    for (int code : {0, 1, 2, 13, 77, 127}) {
        EXPECT_EQ(static_cast<bool>(exited_with(s.status, code)), code == s.exit_code)
            << "exited_with(" << describe(s.status) << ", " << code << ")";
    }
    for (int signal : {SIGILL, SIGKILL, SIGSEGV, SIGPIPE, SIGTERM}) {
        EXPECT_EQ(static_cast<bool>(killed_by(s.status, signal)), signal == s.signal)
            << "killed_by(" << describe(s.status) << ", " << signal << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Known, Status,
    testing::Values(KnownStatus{"Exit0", W_EXITCODE(0, 0), 0, 0},
                    KnownStatus{"Exit1", W_EXITCODE(1, 0), 1, 0},
                    KnownStatus{"Exit2", W_EXITCODE(2, 0), 2, 0},
                    KnownStatus{"Exit13", W_EXITCODE(13, 0), 13, 0},
                    KnownStatus{"Sigpipe", W_EXITCODE(0, SIGPIPE), -1, SIGPIPE},
                    KnownStatus{"Sigkill", W_EXITCODE(0, SIGKILL), -1, SIGKILL},
                    KnownStatus{"SigillWithCore", W_EXITCODE(0, SIGILL) | WCOREFLAG, -1, SIGILL},
                    KnownStatus{"Stopped", W_STOPCODE(SIGSTOP), -1, 0}),
    [](testing::TestParamInfo<KnownStatus> const& info) { return info.param.name; });

TEST(Status, RealChildrenEndAsTheirStatusSays)
{
    EXPECT_TRUE(exited_with(run_command({"/bin/sh", "-c", "exit 1"}).status, 1));
    EXPECT_FALSE(exited_with(run_command({"/bin/sh", "-c", "exit 1"}).status, 2));
    EXPECT_TRUE(killed_by(run_command({"/bin/sh", "-c", "kill -KILL $$"}).status, SIGKILL));
    EXPECT_FALSE(killed_by(run_command({"/bin/sh", "-c", "kill -KILL $$"}).status, SIGPIPE));
}

// The files of a test are in a folder of the test program's own, made new in
// the temporary directory: a folder, not a link, this user's, mode 0700, and
// named after this process, by which a later run tells that it is gone.
// (Machinery.ScratchFolders shows that a name another user took first
// changes nothing.)
TEST(Scratch, FolderIsNewAndPrivate)
{
    std::filesystem::path const folder =
        std::filesystem::path(temporary_path("file")).parent_path().parent_path();
    EXPECT_TRUE(
        std::filesystem::equivalent(folder.parent_path(), std::filesystem::temp_directory_path()));
    EXPECT_TRUE(
        folder.filename().string().starts_with("greet-tests-" + std::to_string(::getpid()) + "."))
        << folder;
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0) << folder;
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << folder;
    EXPECT_EQ(status.st_mode & 07777, 0700U) << folder;
    EXPECT_EQ(status.st_uid, ::geteuid()) << folder;
}

// The deadline: a child that would sleep for 30 s is killed at five seconds,
// within a second of it, and the test it runs in fails for that alone, with
// the deadline's own failure (which this test catches, and requires, as the
// one failure of the run). The five seconds are the suite's promise
// (docs/testing.md), written here as a number: a deadline changed in
// launch.hpp fails this test.
TEST(Deadline, ChildThatSleepsIsKilledAtItAndFailsItsTest)
{
    using namespace std::chrono;
    auto const started = steady_clock::now();
    Outcome o;
    EXPECT_NONFATAL_FAILURE(o = run_command({"/bin/sleep", "30"}),
                            "gave up after 5 s waiting for the program to exit");
    auto const took = steady_clock::now() - started;
    EXPECT_TRUE(killed_by(o.status, SIGKILL)) << describe(o.status);
    EXPECT_GE(took, seconds(5));
    EXPECT_LT(took, seconds(6)) << duration_cast<milliseconds>(took).count() << " ms";
}

// Must fail, and be reported as failed: gtest's skip marker in the output of
// a failing test, as a child's output or a log would carry it, makes no skip.
TEST(MustFail, PrintsTheSkipMarkerAndFails)
{
    std::printf("[  SKIPPED ] as a log would show it\n");
    std::fflush(stdout);
    ADD_FAILURE() << "failed after printing the skip marker";
}

}  // namespace

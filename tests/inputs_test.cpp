// What the program is given changes nothing: arguments, environment, standard
// input, signal settings and limits all leave the line and the exit status
// as they are.

#include "support/launch.hpp"
#include "support/status.hpp"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace greet_test;

namespace {

struct Given {
    std::string name;
    Launch launch;
};

void PrintTo(Given const& given, std::ostream* out)
{
    *out << given.name;
}

std::string name_of(testing::TestParamInfo<Given> const& info)
{
    return info.param.name;
}

std::vector<std::string> greet_with(std::vector<std::string> const& arguments)
{
    std::vector<std::string> argv{greet_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

class Unchanged : public testing::TestWithParam<Given> {};

TEST_P(Unchanged, SameLineAndExitStatus)
{
    Outcome const o = run(GetParam().launch);
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(o.out, greeting_line);
    EXPECT_EQ(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Unchanged,
    testing::Values(
        // No argv[0] at all: the kernel may substitute an empty one.
        Given{"None", {.argv = {}}}, Given{"EmptyArgv0", {.argv = {""}}},
        Given{"Help", {.argv = greet_with({"--help"})}},
        Given{"Version", {.argv = greet_with({"--version"})}},
        Given{"ShortOptions", {.argv = greet_with({"-n", "-e", "-h", "--", "-"})}},
        Given{"OtherText", {.argv = greet_with({"Goodbye", "%s%n", "\\n"})}},
        Given{"NonUtf8", {.argv = greet_with({"\xff\xfe", "\x80\xc3", "caf\xe9"})}},
        Given{"Many", {.argv = greet_with(std::vector<std::string>(20000, "x"))}},
        // The kernel's limit for one string is 32 pages, its terminator included.
        Given{"OneVeryLong", {.argv = greet_with({std::string(32 * 4096 - 1, 'a')})}},
        // About 1.5 MB in all, below the quarter of the 8 MiB stack limit
        // that the kernel allows for arguments and environment together.
        Given{"NearTheKernelLimit",
              {.argv = greet_with(std::vector<std::string>(1500, std::string(1000, 'b')))}}),
    name_of);

INSTANTIATE_TEST_SUITE_P(
    Environment, Unchanged,
    testing::Values(
        Given{"Empty", {.env = {}}},
        Given{"Locale", {.env = {"LANG=de_DE.UTF-8", "LC_ALL=tr_TR.UTF-8", "LC_MESSAGES=fr_FR"}}},
        Given{"Conventions",
              {.env = {"POSIXLY_CORRECT=1", "TERM=dumb", "NO_COLOR=1", "COLUMNS=5"}}},
        Given{"NotKeyValue", {.env = {"no equals sign", "=", "", "\xff=\xfe"}}},
        Given{"Large",
              {.env = std::vector<std::string>(5000, "VARIABLE=" + std::string(200, 'v'))}}),
    name_of);

// A before_exec step that leaves standard input as `how` says.
std::function<void()> input(std::string how)
{
    return [how] {
        if (how == "closed") {
            ::close(0);
            return;
        }
        int const flags = how == "write-only" ? O_WRONLY : O_RDONLY;
        int const fd = ::open(how == "write-only" ? "/dev/null" : how.c_str(), flags);
        if (fd < 0 || ::dup2(fd, 0) < 0) {
            fail_in_child("standard input");
        }
    };
}

INSTANTIATE_TEST_SUITE_P(StandardInput, Unchanged,
                         testing::Values(Given{"Closed", {.before_exec = input("closed")}},
                                         Given{"DevNull", {.before_exec = input("/dev/null")}},
                                         Given{"EndlessZeros", {.before_exec = input("/dev/zero")}},
                                         Given{"WriteOnly", {.before_exec = input("write-only")}},
                                         Given{"Directory", {.before_exec = input("/")}}),
                         name_of);

// Every signal that can be blocked or ignored.
std::function<void()> all_signals(bool block, bool ignore)
{
    return [block, ignore] {
        if (block) {
            sigset_t all;
            sigfillset(&all);
            sigprocmask(SIG_SETMASK, &all, nullptr);
        }
        if (ignore) {
            for (int sig = 1; sig < NSIG; ++sig) {
                signal(sig, SIG_IGN);
            }
        }
    };
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Unchanged,
    testing::Values(Given{"AllBlocked", {.before_exec = all_signals(true, false)}},
                    Given{"AllIgnored", {.before_exec = all_signals(false, true)}},
                    Given{"AllBlockedAndIgnored", {.before_exec = all_signals(true, true)}}),
    name_of);

// A before_exec step that sets `resource` to `limit`, soft and hard.
std::function<void()> limit(int resource, rlim_t limit)
{
    return [resource, limit] {
        rlimit const value{limit, limit};
        if (::setrlimit(resource, &value) != 0) {
            fail_in_child("setrlimit");
        }
    };
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Unchanged,
    testing::Values(Given{"NoFilesMayBeOpened", {.before_exec = limit(RLIMIT_NOFILE, 0)}},
                    Given{"TinyStack", {.before_exec = limit(RLIMIT_STACK, 16 * 1024)}},
                    Given{"TinyAddressSpace", {.before_exec = limit(RLIMIT_AS, 1024 * 1024)}},
                    Given{"NoCoreNoMemlock",
                          {.before_exec =
                               [] {
                                   limit(RLIMIT_CORE, 0)();
                                   limit(RLIMIT_MEMLOCK, 0)();
                               }}},
                    Given{"OneSecondOfProcessorTime", {.before_exec = limit(RLIMIT_CPU, 1)}}),
    name_of);

TEST(StandardInput, DataWaitingThereIsLeftUnread)
{
    Pipe const in = make_pipe();
    std::string const waiting = "data for whoever reads next\n";
    ASSERT_EQ(::write(in.write, waiting.data(), waiting.size()),
              static_cast<ssize_t>(waiting.size()));
    ::close(in.write);
    Outcome const o = run({.before_exec = output_to(in.read, 0)});
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(o.out, greeting_line);
    EXPECT_EQ(read_all(in.read), waiting);
    ::close(in.read);
}

TEST(StandardError, ClosedStandardInputAndErrorChangeNothing)
{
    Outcome const o = run({.before_exec = [] {
        ::close(0);
        ::close(2);
    }});
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(o.out, greeting_line);
}

}  // namespace

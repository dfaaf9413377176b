// When the reader is gone: a write to a pipe or socket that no one reads
// ends the process by SIGPIPE, however the parent left that signal, and
// where no signal can end it the process exits 2, having signalled nothing
// but itself.

#include "support/launch.hpp"
#include "support/scratch.hpp"
#include "support/status.hpp"
#include "support/tools.hpp"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace greet_test;

namespace {

// How the parent left SIGPIPE.
enum class PipeSignal { default_action, ignored, blocked, ignored_and_blocked };

struct BrokenCase {
    std::string name;
    bool socket;
    PipeSignal signal;
};

void PrintTo(BrokenCase const& c, std::ostream* out)
{
    *out << c.name;
}

class BrokenPipe : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPipe, EndsBySigpipe)
{
    BrokenCase const& c = GetParam();
    int reader = -1;
    int writer = -1;
    if (c.socket) {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        reader = fds[0];
        writer = fds[1];
    } else {
        Pipe const p = make_pipe();
        reader = p.read;
        writer = p.write;
    }
    ::close(reader);  // the reader has already exited

    PipeSignal const how = c.signal;
    Outcome const o = run({.before_exec = [writer, how] {
        output_to(writer)();
        if (how == PipeSignal::ignored || how == PipeSignal::ignored_and_blocked) {
            signal(SIGPIPE, SIG_IGN);
        }
        if (how == PipeSignal::blocked || how == PipeSignal::ignored_and_blocked) {
            sigset_t pipe_only;
            sigemptyset(&pipe_only);
            sigaddset(&pipe_only, SIGPIPE);
            sigprocmask(SIG_BLOCK, &pipe_only, nullptr);
        }
    }});
    ::close(writer);
    EXPECT_TRUE(killed_by(o.status, SIGPIPE));
    EXPECT_EQ(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    ReaderGone, BrokenPipe,
    testing::Values(BrokenCase{"PipeDefault", false, PipeSignal::default_action},
                    BrokenCase{"PipeIgnored", false, PipeSignal::ignored},
                    BrokenCase{"PipeBlocked", false, PipeSignal::blocked},
                    BrokenCase{"PipeIgnoredAndBlocked", false, PipeSignal::ignored_and_blocked},
                    BrokenCase{"SocketDefault", true, PipeSignal::default_action},
                    BrokenCase{"SocketIgnored", true, PipeSignal::ignored},
                    BrokenCase{"SocketBlocked", true, PipeSignal::blocked}),
    [](testing::TestParamInfo<BrokenCase> const& info) { return info.param.name; });

// A write that fails with EPIPE: the program ends itself by SIGPIPE, at the
// signal's default action, whether or not the kernel sent it one.
TEST(SigpipeRaised, ReportedWithoutTheSignalStillEndsBySigpipe)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // An injected EPIPE comes without the kernel's signal: the program raises it.
    Traced const t = inject({}, {"write:error=EPIPE"});
    EXPECT_TRUE(killed_by(t.outcome.status, SIGPIPE)) << t.log;
    EXPECT_NE(t.log.find("+++ killed by SIGPIPE +++"), std::string::npos) << t.log;
}

TEST(SigpipeRaised, WithSigpipeIgnoredStillEndsBySigpipe)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t =
        inject({.before_exec = [] { signal(SIGPIPE, SIG_IGN); }}, {"write:error=EPIPE"});
    EXPECT_TRUE(killed_by(t.outcome.status, SIGPIPE)) << t.log;
    EXPECT_NE(t.log.find("+++ killed by SIGPIPE +++"), std::string::npos) << t.log;
    EXPECT_EQ(t.outcome.err, "");
}

// Where no SIGPIPE can end the process, it exits 2.
TEST(SigpipeUnavailable, WhenTheSignalCannotBeRaisedExitsTwo)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // As under a sandbox that refuses kill: no signal can end the process.
    Traced const t = inject({}, {"write:error=EPIPE", "kill:error=EPERM"});
    EXPECT_TRUE(exited_with(t.outcome.status, 2)) << t.log;
    EXPECT_EQ(t.outcome.err, "");
    EXPECT_EQ(count(t.calls, "write"), 1) << t.log;
}

// The command that runs the rest of its command line as process 1 of a new
// PID namespace: directly as root, otherwise inside a new user namespace too.
// Ends the test as unavailable when that cannot be done here (unshare
// missing, or user namespaces switched off), which is told apart from
// anything the program does by trying it with /bin/true first.
#define GREET_NEW_PID_NAMESPACE(variable)                                                    \
    GREET_REQUIRE_TOOL(variable##_unshare, "unshare");                                       \
    std::vector<std::string> const variable = ::geteuid() == 0                               \
        ? std::vector<std::string>{variable##_unshare, "--pid", "--fork"}                    \
        : std::vector<std::string>{variable##_unshare, "--user", "--map-root-user", "--pid", \
                                   "--fork"};                                                \
    if (Outcome const probe = run_command(with(variable, "/bin/true")); probe.status != 0) { \
        GREET_UNAVAILABLE("unshare cannot make a PID namespace here: " << probe.err);        \
    }

std::vector<std::string> with(std::vector<std::string> command, std::string const& last)
{
    command.push_back(last);
    return command;
}

TEST(SigpipeUnavailable, AsItsFirstProcessABrokenPipeExitsTwo)
{
    // A container's entry point is process 1 of its PID namespace, and the
    // kernel delivers no signal to that process that it has no handler for:
    // SIGPIPE cannot end it, so it exits with status 2.
    GREET_NEW_PID_NAMESPACE(first_process);
    Pipe const p = make_pipe();
    ::close(p.read);
    Outcome const o = run({.before_exec = output_to(p.write), .outer = first_process});
    ::close(p.write);
    EXPECT_TRUE(exited_with(o.status, 2));
    EXPECT_EQ(o.err, "");
}

TEST(SigpipeUnavailable, RefusedGetpidSendsNoSignalToAnyProcess)
{
    // Under a filter that fails getpid but allows kill, the pid getpid did
    // not give must not be used: kill(-1, ...) would signal every process the
    // program may signal. Inside a new PID namespace, so that a stray signal
    // could reach nothing outside it, with strace as its first process.
    GREET_NEW_PID_NAMESPACE(namespace_command);
    GREET_REQUIRE_TOOL(strace, "strace");
    Pipe const p = make_pipe();
    ::close(p.read);
    int const writer = p.write;
    std::string const log_path = temporary_path("strace.log");
    Outcome const o = run({.before_exec =
                               [writer] {
                                   output_to(writer)();
                                   signal(SIGPIPE, SIG_IGN);
                               },
                           .outer = namespace_command,
                           .inner = {REFUSE_GETPID_PATH}},
                          strace_command(log_path));
    ::close(p.write);
    std::string const log = read_strace_logs(log_path);

    std::vector<Call> const calls = calls_in(log);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](Call const& call) {
                                return call.name == "getpid" && call.result.starts_with("-1 EPERM");
                            }))
        << "the filter refused no getpid:\n"
        << log;
    for (Call const& call : calls) {
        if (call.name == "kill" || call.name == "tkill" || call.name == "tgkill") {
            ASSERT_FALSE(call.args.empty()) << call.line;
            EXPECT_GT(std::stol(call.args[0]), 0)
                << "a signal to a pid the kernel did not give: " << call.line;
        }
    }
    // Nothing could end it by SIGPIPE, so it took the last resort.
    EXPECT_TRUE(exited_with(o.status, 2)) << log;
    EXPECT_EQ(o.err, "");
}

}  // namespace

// When the output has no room: the program waits for it asleep, in ppoll
// (or, where a 32-bit ABI's kernel lacks ppoll_time64, in the old ppoll), and
// then writes the line; where the wait itself fails it ends the attempt with
// exit 0.

#include "support/launch.hpp"
#include "support/scratch.hpp"
#include "support/status.hpp"
#include "support/target.hpp"
#include "support/tools.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace greet_test;

namespace {

using Names = std::vector<std::string>;

TEST(NonBlocking, WaitsForRoomThenWritesAgain)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = inject({}, {"write:error=EAGAIN:when=1"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line) << t.log;
    EXPECT_EQ(names(t.calls), (Names{"write", "ppoll", "write", "exit_group"})) << t.log;
    ASSERT_GE(t.calls.size(), 2u) << t.log;
    Call const& wait = t.calls[1];
    ASSERT_GE(wait.args.size(), 3u) << wait.line;
    EXPECT_EQ(wait.args[0], "[{fd=1, events=POLLOUT}]") << "waits on fd 1 for room: " << wait.line;
    EXPECT_EQ(wait.args[2], "NULL") << "with no timeout: " << wait.line;
}

TEST(NonBlocking, InterruptedWaitIsResumed)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = inject({}, {"write:error=EAGAIN:when=1", "ppoll:error=EINTR:when=1"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line) << t.log;
    EXPECT_EQ(names(t.calls), (Names{"write", "ppoll", "ppoll", "write", "exit_group"})) << t.log;
}

TEST(NonBlocking, FailedWaitEndsTheAttemptWithExitZero)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = inject({}, {"write:error=EAGAIN", "ppoll:error=ENOMEM"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.err, "");
    EXPECT_EQ(names(t.calls), (Names{"write", "ppoll", "exit_group"})) << t.log;
}

// A non-blocking pipe with no room left, as a parent that set O_NONBLOCK on
// a shared pipe hands it over.
Pipe full_non_blocking_pipe(std::string& filler)
{
    Pipe const p = make_pipe(O_NONBLOCK);
    std::string const chunk(4096, 'f');
    for (;;) {
        ssize_t const n = ::write(p.write, chunk.data(), chunk.size());
        if (n <= 0) {
            break;
        }
        filler.append(chunk, 0, static_cast<std::size_t>(n));
    }
    // The last page may take a few bytes more.
    while (::write(p.write, "f", 1) == 1) {
        filler += 'f';
    }
    return p;
}

// Starts the program with a full non-blocking pipe as standard output,
// behind `tracer` where one is given; `filler` gets what the pipe already
// holds.
pid_t start_on_full_pipe(Pipe& p, std::string& filler, std::vector<std::string> const& tracer = {})
{
    p = full_non_blocking_pipe(filler);
    pid_t const pid = spawn({.before_exec = output_to(p.write)}, tracer);
    ::close(p.write);
    return pid;
}

// Makes reads of `fd` wait for data again.
void make_blocking(int fd)
{
    int const flags = ::fcntl(fd, F_GETFL);
    ASSERT_EQ(::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK), 0);
}

// The state letter and the processor time, in clock ticks, that
// /proc/PID/stat gives for a running child.
struct ProcessState {
    char state = '?';
    long ticks = -1;
};

ProcessState state_of(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (comm) state ..." with utime and stime as fields 14 and 15; no
    // line where the process is gone.
    std::size_t const after_name = line.rfind(')');
    if (after_name == std::string::npos) {
        return {};
    }
    std::istringstream fields(line.substr(after_name + 2));
    ProcessState result;
    fields >> result.state;
    std::string skip;
    for (int field = 4; field <= 13; ++field) {
        fields >> skip;
    }
    long user = 0;
    long system = 0;
    fields >> user >> system;
    result.ticks = user + system;
    return result;
}

TEST(NonBlocking, FullPipeWaitsAsleepThenDeliversTheLineWhole)
{
    std::string filler;
    Pipe p;
    pid_t const pid = start_on_full_pipe(p, filler);

    // Long enough for a busy loop to show up in the processor time.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ProcessState const waiting = state_of(pid);
    EXPECT_EQ(waiting.state, 'S') << "still running, asleep until there is room";
    EXPECT_LE(waiting.ticks, 2) << "processor time while waiting, in ticks";

    // Drain the pipe: blocking reads until the program has exited.
    make_blocking(p.read);
    std::string const received = read_all(p.read);
    ::close(p.read);
    EXPECT_TRUE(exited_with(wait_for(pid), 0));
    std::string expected = filler;
    expected += greeting_line;
    EXPECT_TRUE(received == expected)
        << "received " << received.size() << " bytes, the last "
        << received.substr(received.size() - std::min<std::size_t>(received.size(), 20));
}

TEST(NonBlocking, FullPipeWhoseReaderLeavesEndsBySigpipe)
{
    std::string filler;
    Pipe p;
    pid_t const pid = start_on_full_pipe(p, filler);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::close(p.read);  // while the program waits for room
    EXPECT_TRUE(killed_by(wait_for(pid), SIGPIPE));
}

TEST(NonBlocking, SocketWithRoomTakesTheLineAtOnce)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
    Outcome const o = run({.before_exec = output_to(fds[1])});
    ::close(fds[1]);
    EXPECT_TRUE(exited_with(o.status, 0));
    make_blocking(fds[0]);
    EXPECT_EQ(read_all(fds[0]), greeting_line);
    ::close(fds[0]);
}

// A 32-bit ABI has ppoll twice, ppoll_time64 for 64-bit times and the old
// ppoll for 32-bit ones, and the program waits in the first; a kernel older
// than 5.1 lacks it and answers ENOSYS, and the program then waits in the
// old one, which a kernel built without the 32-bit-time calls lacks in its
// turn. strace refuses each here as such a kernel would. Registered for 386
// alone, run directly (tests/CMakeLists.txt): an x86-64 kernel with IA-32
// emulation runs it, where qemu-user, which makes one call of the host's
// for both, cannot tell them apart.

// Why this kernel cannot run the platform's program itself, if it cannot.
std::optional<std::string> not_run_directly()
{
    Outcome const direct = run({});
    if (exited_with(direct.status, 127)) {
        return "this kernel does not run " + target().platform + " programs itself: " + direct.err;
    }
    return std::nullopt;
}

// The calls of a strace log that the wait is made of: the writes, either
// ppoll and the end.
std::vector<Call> waits_and_writes(std::string const& log)
{
    std::vector<Call> kept;
    for (Call const& call : calls_in(log)) {
        if (call.name == "write" || call.name == "ppoll" || call.name == "ppoll_time64" ||
            call.name == "exit_group") {
            kept.push_back(call);
        }
    }
    return kept;
}

// Runs the program under strace on a full non-blocking pipe with `faults`
// injected, and drains the pipe once it has had the time to wait. What came
// after the filler, and the calls, are the test's to check.
struct RefusedWait {
    int status = 0;
    char state = '?';  // the program's, while the pipe was full
    std::string after_filler;
    std::vector<Call> calls;
    std::string log;
};

RefusedWait refused_wait(std::vector<std::string> const& faults)
{
    std::string const log_path = temporary_path("strace.log");
    std::vector<std::string> tracer = strace_command(log_path);
    for (std::string const& fault : faults) {
        tracer.insert(tracer.end(), {"-e", "inject=" + fault});
    }
    std::string filler;
    Pipe p;
    pid_t const tracer_pid = start_on_full_pipe(p, filler, tracer);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    RefusedWait refused;
    // strace -ff names each process's log after its pid: the program's is
    // the only one.
    std::string const prefix = std::filesystem::path(log_path).filename().string() + ".";
    for (auto const& entry :
         std::filesystem::directory_iterator(std::filesystem::path(log_path).parent_path())) {
        std::string const name = entry.path().filename().string();
        if (name.starts_with(prefix)) {
            refused.state = state_of(std::stoi(name.substr(prefix.size()))).state;
        }
    }
    make_blocking(p.read);
    std::string const received = read_all(p.read);
    ::close(p.read);
    refused.status = wait_for(tracer_pid);
    refused.after_filler =
        received.starts_with(filler) ? received.substr(filler.size()) : "(not the filler first)";
    refused.log = read_strace_logs(log_path);
    refused.calls = waits_and_writes(refused.log);
    return refused;
}

TEST(WithoutPpollTime64, WaitsInTheOldPpollThenDeliversTheLine)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    if (std::optional<std::string> const why = not_run_directly()) {
        GREET_UNAVAILABLE(*why);
    }
    RefusedWait const r = refused_wait({"ppoll_time64:error=ENOSYS"});
    EXPECT_EQ(r.state, 'S') << "asleep in the old ppoll while the pipe is full";
    EXPECT_TRUE(exited_with(r.status, 0)) << r.log;
    EXPECT_EQ(r.after_filler, greeting_line) << r.log;
    EXPECT_EQ(names(r.calls),
              (std::vector<std::string>{"write", "ppoll_time64", "ppoll", "write", "exit_group"}))
        << r.log;
    ASSERT_EQ(r.calls.size(), 5u) << r.log;
    EXPECT_TRUE(r.calls[1].result.starts_with("-1 ENOSYS")) << r.calls[1].line;
    // It returned once the pipe had room, which the test made only after
    // the program had waited: it waited there.
    EXPECT_EQ(r.calls[2].result, "1 ([{fd=1, revents=POLLOUT}])") << r.calls[2].line;
}

TEST(WithoutPpollTime64, AndWithoutTheOldPpollEndsTheAttemptWithExitZero)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    if (std::optional<std::string> const why = not_run_directly()) {
        GREET_UNAVAILABLE(*why);
    }
    RefusedWait const r = refused_wait({"ppoll_time64:error=ENOSYS", "ppoll:error=ENOSYS"});
    EXPECT_TRUE(exited_with(r.status, 0)) << r.log;
    EXPECT_EQ(r.after_filler, "") << r.log;
    EXPECT_EQ(names(r.calls),
              (std::vector<std::string>{"write", "ppoll_time64", "ppoll", "exit_group"}))
        << r.log;
}

}  // namespace

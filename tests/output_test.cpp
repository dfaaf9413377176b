// Where the line goes: every kind of destination a parent hands over as fd 1.

#include "support/launch.hpp"
#include "support/scratch.hpp"
#include "support/status.hpp"
#include "support/target.hpp"
#include "support/tools.hpp"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace greet_test;

namespace {

TEST(Output, PipeGetsExactlyTheLine)
{
    Outcome const o = run({});
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(o.out, greeting_line);
    EXPECT_EQ(o.err, "");
}

TEST(Output, RegularFileHoldsExactlyTheLine)
{
    std::string const path = temporary_path("out");
    Outcome const o = run_with_output(path, O_WRONLY | O_TRUNC);
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(read_file(path), greeting_line);
    EXPECT_EQ(o.err, "");
}

TEST(Output, AppendingFileKeepsWhatWasThere)
{
    // `greet >> log` twice.
    std::string const path = temporary_path("log");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(exited_with(run_with_output(path, O_WRONLY | O_APPEND).status, 0));
    }
    EXPECT_EQ(read_file(path), std::string(greeting_line) + std::string(greeting_line));
}

TEST(Output, FileOpenedAtAnOffsetGetsTheLineThere)
{
    // `greet 1<>file` after a parent moved the offset: the line lands at the
    // offset, overwriting, and nothing else changes.
    std::string const path = temporary_path("out");
    int const fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string const before(30, '.');
    ASSERT_EQ(::write(fd, before.data(), before.size()), static_cast<ssize_t>(before.size()));
    ASSERT_EQ(::lseek(fd, 5, SEEK_SET), 5);
    Outcome const o = run({.before_exec = output_to(fd)});
    ::close(fd);
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(read_file(path), "....." + std::string(greeting_line) + std::string(11, '.'));
}

TEST(Output, StreamSocketGetsExactlyTheLine)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    Outcome const o = run({.before_exec = output_to(fds[1])});
    ::close(fds[1]);
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(read_all(fds[0]), greeting_line);
    ::close(fds[0]);
}

TEST(Output, DatagramSocketGetsTheLineAsOneMessage)
{
    // One write is one datagram: a reader of messages sees the whole line at once.
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds), 0);
    Outcome const o = run({.before_exec = output_to(fds[1])});
    ::close(fds[1]);
    EXPECT_TRUE(exited_with(o.status, 0));
    char buffer[64];
    ssize_t const n = ::recv(fds[0], buffer, sizeof buffer, MSG_DONTWAIT);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), greeting_line);
    EXPECT_EQ(::recv(fds[0], buffer, sizeof buffer, MSG_DONTWAIT), -1) << "a second datagram";
    ::close(fds[0]);
}

TEST(Output, TerminalShowsTheLine)
{
    int const master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string const name = ::ptsname(master);
    int const terminal = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    // Raw mode, so what the master reads is exactly what was written, without
    // the line discipline turning the line feed into CR LF.
    termios mode{};
    ASSERT_EQ(::tcgetattr(terminal, &mode), 0);
    ::cfmakeraw(&mode);
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &mode), 0);

    Outcome const o = run({.before_exec = output_to(terminal)});
    EXPECT_TRUE(exited_with(o.status, 0));
    EXPECT_EQ(o.err, "");

    std::string shown;
    pollfd ready{master, POLLIN, 0};
    while (shown.size() < greeting_line.size() && ::poll(&ready, 1, 2000) > 0) {
        char buffer[64];
        ssize_t const n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(shown, greeting_line);
    ::close(terminal);
    ::close(master);
}

TEST(Output, DevNullTakesTheLine)
{
    if (!target().emulated()) {
        GREET_REQUIRE_TOOL(strace, "strace");
    }
    // Nothing can be read back from /dev/null, so the program's one write is
    // watched instead: its 14 bytes to fd 1, all taken, as its result says.
    int const null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    Traced const t = trace({.before_exec = output_to(null)});
    ::close(null);
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, "");
    EXPECT_EQ(t.outcome.err, "");
    ASSERT_EQ(names(t.calls), (std::vector<std::string>{"write", "exit_group"})) << t.log;
    Call const& write = t.calls[0];
    ASSERT_EQ(write.args.size(), 3u) << write.line;
    EXPECT_EQ(write.args[0], "1") << write.line;
    EXPECT_EQ(write.args[2], "14") << write.line;
    EXPECT_EQ(write.result, "14") << write.line;
}

}  // namespace

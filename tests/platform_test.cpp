// The platform layer in a hosted test program, where a test can reach what a
// 14-byte line cannot: long lines of operands, large writes through small
// buffers, and signals arriving in the middle of a blocked write.

#include "platform/print.hpp"
#include "platform/stream.hpp"
#include "support/launch.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using greet_test::make_pipe;
using greet_test::Pipe;
using platform::Error;
using platform::Stream;

// Everything readable from `fd` until end of file, read in pieces of
// `piece` bytes with a pause after each, so that the writer keeps finding
// the buffer full.
std::string drain_slowly(int fd, std::size_t piece, std::chrono::microseconds pause)
{
    std::string result;
    std::vector<char> buffer(piece);
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, -1);
        ssize_t const n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return result;
        }
        result.append(buffer.data(), static_cast<std::size_t>(n));
        std::this_thread::sleep_for(pause);
    }
}

// Bytes that show any reordering, loss or repetition.
std::string pattern(std::size_t size)
{
    std::string result(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        result[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    }
    return result;
}

std::string printed(std::initializer_list<std::string_view> operands)
{
    Pipe const p = make_pipe();
    platform::WriteResult const result = platform::println(Stream{p.write}, operands);
    ::close(p.write);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(p.read, buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(p.read);
    EXPECT_EQ(result.error, Error::none);
    EXPECT_EQ(result.count, out.size()) << "the count is what was written";
    return out;
}

TEST(Println, JoinsOperandsWithOneSpaceAndEndsTheLine)
{
    EXPECT_EQ(printed({"Hello, World!"}), "Hello, World!\n");
    EXPECT_EQ(printed({"a", "bc", "def"}), "a bc def\n");
    EXPECT_EQ(printed({}), "\n");
    EXPECT_EQ(printed({""}), "\n");
    EXPECT_EQ(printed({"", ""}), " \n");
    EXPECT_EQ(printed({"", "x", ""}), " x \n");
    // Bytes go out unchanged: no quoting, escaping or padding.
    EXPECT_EQ(printed({"%s \\n \"q\"", std::string_view("nul\0in", 6), "\t"}),
              std::string("%s \\n \"q\" nul\0in \t\n", 19));
}

TEST(Println, TakesAnythingThatIsText)
{
    Pipe const p = make_pipe();
    std::string const owned = "owned";
    char const literal[] = "literal";
    platform::WriteResult const result =
        platform::println(Stream{p.write}, owned, literal, std::string_view("view"));
    ::close(p.write);
    char buffer[64];
    ssize_t const n = ::read(p.read, buffer, sizeof buffer);
    ::close(p.read);
    EXPECT_EQ(result.error, Error::none);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), "owned literal view\n");
}

TEST(Println, LongestLineFitsAndOneByteMoreIsRefusedWhole)
{
    std::string const longest(platform::line_capacity - 1, 'x');
    EXPECT_EQ(printed({longest}), longest + "\n");
    std::string const half(platform::line_capacity / 2 - 1, 'y');
    EXPECT_EQ(printed({half, half}), half + " " + half + "\n");

    Pipe const p = make_pipe(O_NONBLOCK);
    std::string const too_long(platform::line_capacity, 'z');
    for (auto const& operands :
         {std::initializer_list<std::string_view>{too_long},
          std::initializer_list<std::string_view>{half, half, ""},
          std::initializer_list<std::string_view>{longest, std::string_view("", 0)}}) {
        platform::WriteResult const result = platform::println(Stream{p.write}, operands);
        EXPECT_EQ(result.error, Error::line_too_long);
        EXPECT_EQ(result.count, 0u);
    }
    char byte;
    EXPECT_EQ(::read(p.read, &byte, 1), -1) << "nothing was written";
    ::close(p.read);
    ::close(p.write);
}

// println with `count` empty operands.
template <std::size_t... Index>
platform::WriteResult print_empty_operands(Stream stream, std::index_sequence<Index...>)
{
    return platform::println(stream, {(static_cast<void>(Index), std::string_view())...});
}

TEST(Println, ExactlyTheCapacityInOperandsFitsAndOneMoreIsRefused)
{
    // The count of operands alone takes room: n empty operands make n - 1
    // spaces and the line feed, n bytes.
    Pipe const p = make_pipe(O_NONBLOCK);
    platform::WriteResult const fits =
        print_empty_operands(Stream{p.write}, std::make_index_sequence<platform::line_capacity>());
    EXPECT_EQ(fits.error, Error::none);
    EXPECT_EQ(fits.count, platform::line_capacity);
    char buffer[2 * platform::line_capacity];
    ssize_t const n = ::read(p.read, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0),
              std::string(platform::line_capacity - 1, ' ') + "\n");

    platform::WriteResult const refused = print_empty_operands(
        Stream{p.write}, std::make_index_sequence<platform::line_capacity + 1>());
    EXPECT_EQ(refused.error, Error::line_too_long);
    EXPECT_EQ(refused.count, 0u);
    ::close(p.read);
    ::close(p.write);
}

TEST(Write, LargeBufferThroughANonBlockingPipeArrivesWhole)
{
    Pipe const p = make_pipe(O_NONBLOCK);
    std::string const data = pattern(4 << 20);
    std::string received;
    std::thread reader(
        [&] { received = drain_slowly(p.read, 50000, std::chrono::microseconds(200)); });
    platform::WriteResult const result = platform::write(Stream{p.write}, data);
    ::close(p.write);
    reader.join();
    ::close(p.read);
    EXPECT_EQ(result.error, Error::none);
    EXPECT_EQ(result.count, data.size());
    EXPECT_TRUE(received == data) << "received " << received.size() << " bytes of " << data.size();
}

TEST(Write, SmallBufferedNonBlockingSocketTakesManyPartialWrites)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
    int const small = 4096;  // the kernel doubles it and keeps a floor of its own
    ASSERT_EQ(::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    ASSERT_EQ(::setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    std::string const data = pattern(1 << 20);
    std::string received;
    std::thread reader(
        [&] { received = drain_slowly(fds[0], 3000, std::chrono::microseconds(50)); });
    platform::WriteResult const result = platform::write(Stream{fds[1]}, data);
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(result.error, Error::none);
    EXPECT_EQ(result.count, data.size());
    EXPECT_TRUE(received == data) << "received " << received.size() << " bytes of " << data.size();
}

std::atomic<int> alarms{0};

void count_alarm(int)
{
    alarms.fetch_add(1);
}

TEST(Write, BlockedWriteInterruptedByATimerIsRetried)
{
    // A handler without SA_RESTART: a write blocked on a full pipe fails
    // with EINTR at every tick instead of being restarted by the kernel.
    struct sigaction action {};
    action.sa_handler = count_alarm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);

    // Only this thread takes the signal: the reader starts with it blocked.
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr);

    Pipe const p = make_pipe();
    ASSERT_EQ(::fcntl(p.write, F_SETPIPE_SZ, 4096), 4096);
    std::string const filler(4096, 'f');
    ASSERT_EQ(::write(p.write, filler.data(), filler.size()), 4096);
    std::string const data = pattern(64 * 1024);
    std::string received;
    std::thread reader([&] {
        // Let the writer block on the full pipe through several ticks first.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        received = drain_slowly(p.read, 1000, std::chrono::microseconds(500));
    });
    pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);

    alarms = 0;
    itimerval const every_10ms{{0, 10000}, {0, 10000}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every_10ms, nullptr), 0);
    platform::WriteResult const result = platform::write(Stream{p.write}, data);
    itimerval const off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::close(p.write);
    reader.join();
    ::close(p.read);
    ::sigaction(SIGALRM, &previous, nullptr);

    EXPECT_GE(alarms.load(), 5) << "the timer interrupted the blocked write";
    EXPECT_EQ(result.error, Error::none);
    EXPECT_EQ(result.count, data.size());
    EXPECT_TRUE(received == filler + data) << "received " << received.size() << " bytes";
}

TEST(Write, ErrorIsReportedWithWhatWasWritten)
{
    int const read_only = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(read_only, 0);
    platform::WriteResult result = platform::write(Stream{read_only}, std::string_view("x"));
    ::close(read_only);
    EXPECT_EQ(result.error, static_cast<Error>(EBADF));
    EXPECT_EQ(result.count, 0u);

    int const full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    result = platform::write(Stream{full}, std::string_view("x"));
    ::close(full);
    EXPECT_EQ(result.error, static_cast<Error>(ENOSPC));
    EXPECT_EQ(result.count, 0u);
}

TEST(Write, NothingToWriteMakesNoCall)
{
    // A closed descriptor would fail any write: an empty buffer never asks.
    platform::WriteResult const result = platform::write(Stream{-1}, std::string_view());
    EXPECT_EQ(result.error, Error::none);
    EXPECT_EQ(result.count, 0u);
}

}  // namespace

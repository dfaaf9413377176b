#pragma once

// What the SPARC register fixtures share: a read that counts, in the
// instruction right before its `ta`, how often that instruction runs, made
// while a child of the fixture stops the fixture with SIGSTOP and continues
// it with SIGCONT; and the report of the count.
//
// A stop and a continue, signals that have no handler, interrupt the read
// of an empty pipe, which answers ERESTARTSYS. The SPARC kernels then
// replay the call from the instruction before the trap, not from the trap:
// do_signal (arch/sparc/kernel/signal_32.c, and signal_64.c on sparc64;
// do_signal32 in signal32.c for a 32-bit program on the 64-bit kernel)
// restores o0 and moves pc and npc back 4 bytes, then falls through into
// the case of ERESTART_RESTARTBLOCK, which sets g1 to __NR_restart_syscall
// and moves them back 4 more. So the counting instruction runs a second
// time, and the trap makes restart_syscall, which answers the read with
// EINTR. qemu-user restarts the call in its own code, at the trap, with the
// number it had: the instruction runs once, and the read waits until the
// child writes a byte. That is why the program's calls set g1 in the
// instruction before their trap (platform/arch/sparc/syscall_arch.hpp).

#include "../init/system.hpp"
#include "report.hpp"

#include "clone_arch.hpp"
#include "platform/process.hpp"
#include "platform/syscall.hpp"

#include <asm/errno.h>
#include <asm/signal.h>
#include <asm/unistd.h>
#include <cstddef>
#include <string_view>

namespace fixture {

// How a counted read ended: the runs of the instruction before its trap,
// and its result as platform/syscall.hpp has it (a negated errno value on
// failure).
struct Counted {
    long runs;
    long result;
};

namespace detail {

// The state letter in the stat file `path` of /proc, after "PID (COMM) ";
// 0 where it cannot be read.
inline char state_of(char const* path)
{
    long const fd = init::sys::open_file(path, O_RDONLY);
    if (fd < 0) {
        return 0;
    }
    constexpr std::size_t size = 256;
    char buffer[size];
    long const count = init::sys::read(fd, buffer, size - 1);
    init::sys::close(fd);
    long close = count - 1;
    while (close > 0 && buffer[close] != ')') {
        --close;
    }
    return close > 0 && close + 2 < count ? buffer[close + 2] : 0;
}

// Waits, a hundredth of a second at a time and for two seconds at most,
// until the process whose stat file is `path` is in the state `want`: S,
// asleep (where the fixture has only its read), or T, stopped.
inline bool wait_for_state(char const* path, char want)
{
    constexpr int tries = 200;
    static init::sys::timeout const hundredth{0, 10'000'000};
    for (int i = 0; i < tries; ++i) {
        if (state_of(path) == want) {
            return true;
        }
        init::sys::take_signal(init::sys::kernel_sigset{}, &hundredth);
    }
    return false;
}

// /proc/PID/stat for `pid`, in `path`.
inline void stat_path(long pid, char (&path)[32])
{
    char digits[16];
    int count = 0;
    constexpr long base = 10;
    do {
        digits[count++] = static_cast<char>('0' + pid % base);
        pid /= base;
    } while (pid != 0);
    int at = 0;
    for (char const c : std::string_view("/proc/")) {
        path[at++] = c;
    }
    while (count > 0) {
        path[at++] = digits[--count];
    }
    for (char const c : std::string_view("/stat")) {
        path[at++] = c;
    }
    path[at] = '\0';
}

// The child: once its parent sleeps in the read, stops it; once it is
// stopped, continues it; then writes the byte that ends a read that is
// still waiting (qemu-user's, which restarted it) and exits.
[[noreturn]] inline void stop_and_continue(long parent, long write_end)
{
    char path[32];
    stat_path(parent, path);
    if (wait_for_state(path, 'S')) {
        init::sys::kill(parent, SIGSTOP);
        wait_for_state(path, 'T');
        init::sys::kill(parent, SIGCONT);
    } else {
        say("the fixture was never seen asleep in its read\n");
    }
    char const byte = '.';
    init::sys::write(write_end, &byte, 1);
    platform::exit_process(0);
}

}  // namespace detail

// Makes `read(fd, buffer)`, the counted read, while a child stops and
// continues the process; the count and the result. `read` makes the call
// with the counting instruction right before its trap.
template <class Read>
Counted read_through_a_stop(Read const& read)
{
    int fds[2];
    long const parent = platform::sys::call(__NR_getpid);
    if (init::sys::make_pipe(fds, 0) < 0) {
        say("no pipe\n");
        platform::exit_process(2);
    }
    long const child = init::sys::clone_process(SIGCHLD);
    if (child == 0) {
        detail::stop_and_continue(parent, fds[1]);
    }
    init::sys::close(fds[1]);
    if (child < 0) {
        say("no child\n");
        platform::exit_process(2);
    }
    char byte = 0;
    Counted const counted = read(fds[0], &byte);
    int status = 0;
    init::sys::wait_child(child, &status, 0);
    init::sys::close(fds[0]);
    return counted;
}

// Reports the count: true when the instruction before the trap ran twice
// and the call then answered EINTR, as the kernel replays it.
inline bool replayed(Counted const& counted)
{
    bool const twice =
        changed("the counter of the instruction before the trap (1 on the way in)",
                "a stop and continue of its read", 1, static_cast<unsigned long>(counted.runs));
    if (twice && counted.result != -EINTR) {
        say("the replayed read did not answer EINTR, restart_syscall's answer\n");
        return false;
    }
    if (counted.runs > 2) {
        say("the instruction before the trap ran more than twice\n");
        return false;
    }
    if (twice) {
        say("it ran twice, and the read answered EINTR, as restart_syscall does\n");
    }
    return twice;
}

}  // namespace fixture

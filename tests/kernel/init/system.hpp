#pragma once

// The system calls of the harness, each as one function over the platform
// layer's sys::call, with the numbers, flags and structures of the kernel's
// own headers for the architecture being built. A call that a signal can
// interrupt is made again when it was (EINTR): the harness keeps the only
// signals it waits for, SIGCHLD and SIGALRM, blocked, so none should be,
// but a call that were would otherwise end a case for nothing.

#include "platform/signal.hpp"
#include "platform/syscall.hpp"
#include "sigtimedwait_arch.hpp"
#include "wait_arch.hpp"

#include <asm/errno.h>
#include <asm/signal.h>
#include <asm/unistd.h>
#include <linux/fcntl.h>
#include <linux/time.h>
#include <linux/time_types.h>

namespace init::sys {

using platform::sys::call;
using platform::sys::kernel_sigset;

// The result of `make`, made again for as long as it is EINTR.
template <class Call>
long again_if_interrupted(Call const& make)
{
    for (;;) {
        long const result = make();
        if (result != -EINTR) {
            return result;
        }
    }
}

inline long open_file(char const* path, long flags, long mode = 0)
{
    return again_if_interrupted([&] {
        return call(__NR_openat, AT_FDCWD, reinterpret_cast<long>(path), flags | O_CLOEXEC, mode);
    });
}

// close is never made again: Linux frees the descriptor even when it reports
// EINTR.
inline void close(long fd)
{
    call(__NR_close, fd);
}

inline long read(long fd, char* buffer, long size)
{
    return again_if_interrupted(
        [&] { return call(__NR_read, fd, reinterpret_cast<long>(buffer), size); });
}

inline long write(long fd, char const* bytes, long size)
{
    return again_if_interrupted(
        [&] { return call(__NR_write, fd, reinterpret_cast<long>(bytes), size); });
}

// A pipe, both ends closed on exec: fds[0] the read end, fds[1] the write end.
inline long make_pipe(int (&fds)[2], long flags)
{
    return call(__NR_pipe2, reinterpret_cast<long>(&fds[0]), flags | O_CLOEXEC);
}

inline long kill(long pid, int signal)
{
    return call(__NR_kill, pid, signal);
}

inline long set_mask(kernel_sigset const& mask)
{
    return call(__NR_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(&mask), 0,
                sizeof(kernel_sigset));
}

// A timeout as rt_sigtimedwait takes it here: 64-bit seconds and
// nanoseconds on every ABI, the call being the one for 64-bit times
// (sigtimedwait_arch.hpp), which every kernel has, where the one for 32-bit
// times may be left out.
using timeout = __kernel_timespec;

// The first of the signals in `set` to be pending, taken off the pending set,
// waiting no longer than `limit` where one is given; -EAGAIN when none came
// within it.
inline long take_signal(kernel_sigset const& set, timeout const* limit)
{
    return again_if_interrupted([&] {
        return call(sigtimedwait_call, reinterpret_cast<long>(&set), 0,
                    reinterpret_cast<long>(limit), sizeof(kernel_sigset));
    });
}

// wait4's answer for the child `pid` (wait_arch.hpp: waitid's, made into
// it, where the kernel has no wait4).
inline long wait_child(long pid, int* status, long options)
{
    return again_if_interrupted([&] { return wait_for_child(pid, status, options); });
}

// The real-time interval timer, which sends SIGALRM when it runs out; a
// zero value stops it.
inline long set_timer(itimerval const& value)
{
    return call(__NR_setitimer, ITIMER_REAL, reinterpret_cast<long>(&value), 0);
}

}  // namespace init::sys

#include "platform/broken_pipe.hpp"

#include "platform/process.hpp"
#include "platform/signal.hpp"
#include "platform/syscall.hpp"
#include "sigaction_arch.hpp"

#include <asm/signal.h>
#include <asm/unistd.h>

namespace platform {

namespace {

void raise_broken_pipe()
{
    // Only a positive result is a pid. Under a filter that refuses getpid the
    // result is a negated errno, and kill given -1 signals every process the
    // caller may signal, given another negative number a whole process
    // group: then nothing is sent, and the caller's last resort ends the
    // process instead.
    long const pid = sys::call(__NR_getpid);
    if (pid <= 0) {
        return;
    }
    // The process has one thread, so a signal sent to the process is sent to
    // this thread, and it is delivered before kill returns unless it is
    // blocked or ignored.
    sys::call(__NR_kill, pid, SIGPIPE);
}

}  // namespace

[[noreturn]] void exit_by_broken_pipe()
{
    // A write that fails with EPIPE has already sent SIGPIPE, so under the
    // default action the process never gets here. It does when the signal is
    // ignored or blocked, or when EPIPE came without it (as a tracer can make
    // happen); for that last case, the plain raise comes first.
    raise_broken_pipe();

    // Still running, so the parent left SIGPIPE ignored or blocked. Restore
    // the default action (which keeps a pending SIGPIPE, where SIG_IGN would
    // discard it), then unblock it: a pending signal is delivered as the
    // unblocking call returns, and otherwise the second raise delivers one.
    //
    // Both calls take the kernel's own structures and the size of the
    // kernel's signal set, which is not the same on every architecture;
    // where rt_sigaction wants that size differs too (sigaction_arch.hpp).
    sys::kernel_sigaction action{};
    action.handler = SIG_DFL;
    sys::set_signal_action(SIGPIPE, action);

    sys::kernel_sigset const pipe_only = sys::sigset_of(SIGPIPE);
    sys::call(__NR_rt_sigprocmask, SIG_UNBLOCK, reinterpret_cast<long>(&pipe_only), 0,
              sizeof(sys::kernel_sigset));

    raise_broken_pipe();

    // The signal could not end the process: a seccomp filter, say, refused
    // the calls above, or the process is the first of a PID namespace, which
    // no default action ends. Exit with a status that cannot be mistaken for
    // success.
    exit_process(2);
}

}  // namespace platform

// A fixture for the boots on a real kernel: starts /hello with SIGPIPE
// blocked. The shell of the initial ramdisk can ignore a signal for the
// programs it starts, but not block one; a blocked signal stays blocked
// across execve, so /hello starts as it would under a parent that blocked it.
// Built with the program's own platform layer, for want of a C library.

#include "platform/entry.hpp"
#include "platform/process.hpp"
#include "platform/signal.hpp"
#include "platform/syscall.hpp"

#include <asm/signal.h>
#include <asm/unistd.h>

void main()
{
    platform::sys::kernel_sigset const pipe_only = platform::sys::sigset_of(SIGPIPE);
    platform::sys::call(__NR_rt_sigprocmask, SIG_BLOCK, reinterpret_cast<long>(&pipe_only), 0,
                        sizeof(pipe_only));
    // On the stack, so that the fixture has no data that needs relocating.
    static char const path[] = "/hello";
    char const* const argv[] = {path, nullptr};
    char const* const envp[] = {nullptr};
    platform::sys::call(__NR_execve, reinterpret_cast<long>(path), reinterpret_cast<long>(argv),
                        reinterpret_cast<long>(envp));
    // Only a failed execve comes back; the boot reports the status.
    platform::exit_process(127);
}

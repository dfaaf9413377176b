// A fixture that tells a real MIPS kernel from qemu-user, in the n64 and n32
// ABIs: it leaves values in temporaries across system calls, on the fast
// path and on the signal-delivery path, and reports which came back.
//
// In the n64 and n32 ABIs a system call may change at, v1, $10 to $15, $24,
// $25, hi and lo besides v0 and a3; the kernel does not save them on the way
// in (arch/mips/kernel/scall64-n64.S and scall64-n32.S) and uses some as
// scratch. On Linux 6.1 an ordinary call (getpid) changes t0 ($12) to $14,
// and a call that returns through the delivery of a signal (kill of the
// process itself, with a handler) restores them all from the frame, where
// the ones not saved on the way in hold what was there before: it changes
// a6 and a7 ($10 and $11) too, argument registers that the fast path keeps.
// qemu-user makes the calls on the host and delivers signals itself, and
// leaves them as they were. A clobber list that forgets one of them passes
// under qemu-user and breaks on the kernel. It exits 0 when all three
// changed, as the kernel changes them, and 1 when any kept its value.

#include "mips_signal.hpp"
#include "report.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"
#include "platform/syscall.hpp"

#include <asm/signal.h>
#include <asm/unistd.h>

namespace {

// Small enough for n32's 32-bit long too.
constexpr long marker = 0x5a5a'1234;

}  // namespace

void main()
{
    fixture::catch_sigusr1();
    long const pid = platform::sys::call(__NR_getpid);

    register long v0 asm("$2") = __NR_getpid;
    register long a3 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    register long t0 asm("$12") = marker;
    // t0 is an input and an output: the compiler reads back whatever the
    // call left in it. Every other register the call may change is
    // clobbered.
    asm volatile("syscall"
                 : "+r"(v0), "=r"(a3), "+r"(t0)
                 :
                 : "$1", "$3", "$10", "$11", "$13", "$14", "$15", "$24", "$25", "hi", "lo",
                   "memory");
    long const fast = t0;

    register long kill_v0 asm("$2") = __NR_kill;
    register long a0 asm("$4") = pid;
    register long a1 asm("$5") = SIGUSR1;
    register long kill_a3 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    register long a6 asm("$10") = marker;
    register long a7 asm("$11") = marker + 1;
    asm volatile("syscall"
                 : "+r"(kill_v0), "+r"(a0), "+r"(a1), "=r"(kill_a3), "+r"(a6), "+r"(a7)
                 :
                 : "$1", "$3", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo", "memory");
    long const delivered[] = {a6, a7};

    bool all = fixture::changed("t0", "syscall", marker, fast);
    all = fixture::changed("a6", "syscall and a signal", marker, delivered[0]) && all;
    all = fixture::changed("a7", "syscall and a signal", marker + 1, delivered[1]) && all;
    platform::exit_process(all ? 0 : 1);
}

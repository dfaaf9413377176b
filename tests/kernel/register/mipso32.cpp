// A fixture that tells a real MIPS kernel from qemu-user, in the o32 ABI:
// it leaves values in temporaries across system calls, on the fast path and
// on the signal-delivery path, and reports which came back.
//
// In the o32 ABI a system call may change at, v1, the temporaries $8 to
// $15, $24, $25, hi and lo besides v0 and a3; the kernel does not save the
// temporaries on the way in (arch/mips/kernel/scall32-o32.S) and uses some
// as scratch. On Linux 6.1 an ordinary call (getpid) changes t0 ($8), $9,
// $10, $12 to $15 and $24, and a call that returns through the delivery of
// a signal (kill of the process itself, with a handler) restores them all
// from the frame, where the ones not saved on the way in hold what was
// there before: it changes $11 (t3) too, which the fast path keeps.
// qemu-user makes the calls on the host and delivers signals itself, and
// leaves them as they were. A clobber list that forgets one of them passes
// under qemu-user and breaks on the kernel. It exits 0 when both changed,
// as the kernel changes them, and 1 when either kept its value.

#include "mips_signal.hpp"
#include "report.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"
#include "platform/syscall.hpp"

#include <asm/signal.h>
#include <asm/unistd.h>

namespace {

constexpr long marker = 0x5a5a'1234;

}  // namespace

void main()
{
    fixture::catch_sigusr1();
    long const pid = platform::sys::call(__NR_getpid);

    register long v0 asm("$2") = __NR_getpid;
    register long a3 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    register long t0 asm("$8") = marker;
    // t0 is an input and an output: the compiler reads back whatever the
    // call left in it. Every other register the call may change is
    // clobbered.
    asm volatile("syscall"
                 : "+r"(v0), "=r"(a3), "+r"(t0)
                 :
                 : "$1", "$3", "$9", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi",
                   "lo", "memory");
    long const fast = t0;

    register long kill_v0 asm("$2") = __NR_kill;
    register long a0 asm("$4") = pid;
    register long a1 asm("$5") = SIGUSR1;
    register long kill_a3 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    register long t3 asm("$11") = marker;
    asm volatile("syscall"
                 : "+r"(kill_v0), "+r"(a0), "+r"(a1), "=r"(kill_a3), "+r"(t3)
                 :
                 : "$1", "$3", "$8", "$9", "$10", "$12", "$13", "$14", "$15", "$24", "$25", "hi",
                   "lo", "memory");
    long const delivered = t3;

    bool all = fixture::changed("t0", "syscall", marker, fast);
    all = fixture::changed("t3", "syscall and a signal", marker, delivered) && all;
    platform::exit_process(all ? 0 : 1);
}

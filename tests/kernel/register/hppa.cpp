// A fixture that tells a real hppa kernel from qemu-user: it leaves a value
// in r1 across a system call and reports whether it came back.
//
// The kernel's gateway page, which a call branches to, uses r1 as scratch
// on the way in (arch/parisc/kernel/syscall.S, linux_gateway_entry), so the
// real kernel changes it; qemu-user makes the call on the host at the
// branch to the gateway and leaves it as it was. r1 is in the clobber lists
// of platform/arch/hppa/syscall_arch.hpp; a list that forgot it would pass
// under qemu-user and break on the kernel. (r31, which `ble` itself sets to
// its return address, changes under both.) It exits 0 when r1 changed, as
// the kernel changes it, and 1 when it kept its value.

#include "report.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"

#include <asm/unistd.h>

namespace {

constexpr long marker = 0x5a5a'1234;

}  // namespace

void main()
{
    register long r1 asm("r1") = marker;
    // Only an output: the system call writes it.
    register long r28 asm("r28");  // NOLINT(cppcoreguidelines-init-variables)
    // r1 is an input and an output: the compiler reads back whatever the
    // call left in it. Every other register the call may change is
    // clobbered. The number goes in r20 in the branch's delay slot.
    asm volatile("ble 0x100(%%sr2, %%r0)\n\t"
                 "ldi %[number], %%r20"
                 : "=r"(r28), "+r"(r1)
                 : [number] "i"(__NR_getpid)
                 : "r2", "r19", "r20", "r21", "r22", "r23", "r24", "r25", "r26", "r29", "r31",
                   "SAR", "memory");
    long const after = r1;
    platform::exit_process(fixture::changed("r1", "ble", marker, after) ? 0 : 1);
}

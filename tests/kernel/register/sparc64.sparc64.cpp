// A fixture that tells a real sparc64 kernel from qemu-user: it makes a call
// that fails and reports whether the carry of the 32-bit condition codes,
// icc, was set.
//
// The kernel reports a failure by the carry of the condition codes, with the
// positive errno value in o0 (syscall(2)); platform/arch/sparc64's calls
// read the carry of xcc, the 64-bit ones. The kernel sets icc's carry too
// (arch/sparc/kernel/syscalls.S sets both, TSTATE_ICARRY and
// TSTATE_XCARRY, in its saved state), where qemu-user sets xcc's alone. A
// call that branched on icc would pass on the kernel and break under
// qemu-user; a clobber list that left the condition codes out would break
// on either. It exits 0 when the call failed with icc's carry set, as the
// kernel sets it, and 1 when icc's carry kept its value, clear. Named for
// the sparc64 kernel too, so that the 32-bit platforms, whose folders list
// sparc64's after their own, do not take it for theirs (fixtures.cmake).

#include "report.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"

#include <asm/unistd.h>

namespace {

constexpr unsigned long icc_carry = 0x01;
constexpr unsigned long xcc_carry = 0x10;

}  // namespace

void main()
{
    // close(-1) fails, with EBADF.
    register long g1 asm("g1") = __NR_close;
    register long o0 asm("o0") = -1;
    unsigned long ccr = 0;
    // Both carries clear before the trap, and the condition codes read back
    // right after it.
    asm volatile("wr %%g0, 0, %%ccr\n\t"
                 "ta 0x6d\n\t"
                 "rd %%ccr, %[ccr]"
                 : "+r"(g1), "+r"(o0), [ccr] "=r"(ccr)
                 :
                 : "o1", "cc", "memory");
    if ((ccr & xcc_carry) == 0) {
        fixture::say("the call did not fail: xcc's carry is clear\n");
        platform::exit_process(2);
    }
    bool const changed = fixture::changed("icc.C", "ta 0x6d", 0, ccr & icc_carry);
    platform::exit_process(changed ? 0 : 1);
}

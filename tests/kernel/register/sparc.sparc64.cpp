// A fixture that tells the real sparc64 kernel, running a 32-bit SPARC
// program in V8+ code, from qemu-user: it makes a call that fails and
// reports whether the carry of the 64-bit condition codes, xcc, was set;
// and it counts, in the instruction right before the trap of a read, how
// often that instruction runs while the read is interrupted by a stop and a
// continue (sparc_replay.hpp).
//
// The 32-bit convention reports a failure by the carry of icc, the 32-bit
// condition codes, which platform/arch/sparc's calls read. A 64-bit kernel
// sets xcc's carry as well for a 32-bit program (its arch/sparc/kernel/
// syscalls.S sets both, TSTATE_ICARRY and TSTATE_XCARRY, whatever the
// program), which V8+ code, run on a 64-bit processor, can see; qemu-user
// (qemu-sparc32plus) sets icc's alone, as the 32-bit kernel does. A call
// that branched on xcc would pass on the kernel and break under qemu-user;
// a clobber list that left the condition codes out would break on either.
// The kernel replays an interrupted call from the instruction before the
// trap, which then runs twice (do_signal32, in signal32.c, as the 32-bit
// kernel's signal_32.c does), where qemu-user restarts it at the trap. It
// exits 0 when the call failed with xcc's carry set and the instruction ran
// twice, as on the kernel, and 1 when xcc's carry kept its value, clear, or
// the instruction ran once. It is built for the platforms of the sparc
// folder that the sparc64 kernel boots (fixtures.cmake); sparc.cpp is the
// 32-bit kernel's, which, like qemu-user, sets icc's carry alone.

#include "report.hpp"
#include "sparc32_read.hpp"
#include "sparc_replay.hpp"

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
                 "ta 0x10\n\t"
                 "rd %%ccr, %[ccr]"
                 : "+r"(g1), "+r"(o0), [ccr] "=r"(ccr)
                 :
                 : "o1", "cc", "memory");
    if ((ccr & icc_carry) == 0) {
        fixture::say("the call did not fail: icc's carry is clear\n");
        platform::exit_process(2);
    }
    bool const carried = fixture::changed("xcc.C", "ta 0x10", 0, ccr & xcc_carry);
    bool const replayed = fixture::replayed(fixture::read_through_a_stop(fixture::counted_read));
    platform::exit_process(carried && replayed ? 0 : 1);
}

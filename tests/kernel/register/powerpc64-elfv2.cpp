// A fixture that tells a real 64-bit Power kernel from qemu-user: it leaves
// a value in each register that `sc` may change but does not return, and
// reports which came back.
//
// The kernel's 64-bit Power system call convention (Documentation/arch/
// powerpc/syscall64-abi.rst, "Register preservation rules") lets `sc`
// change r0, r4 to r12, ctr and xer besides the result in r3, and the kernel
// does: on its way out of a call it zeroes every one of them, so that no
// kernel value leaks to the caller (arch/powerpc/kernel/interrupt_64.S,
// ZEROIZE_GPRS). qemu-user makes the call on the host and leaves them as
// they were. A clobber list that forgets one of them passes under qemu-user
// and breaks on the kernel; this fixture shows which of the two ran it. It
// exits 0 when every one changed, as the kernel changes them, and 1 when any
// kept its value. Built for ppc64le and ppc64, which both boot 64-bit
// kernels.

#include "report.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"

#include <asm/unistd.h>

namespace {

// What a register holds before the call: a value that no kernel leaves
// there by chance, numbered after the register.
constexpr unsigned long marker_base = 0x5a5a'1234'0000'0000UL;

constexpr unsigned long marker(unsigned long n)
{
    return marker_base | n;
}

// The carry and a byte count, bits xer keeps; what it holds before the call
// is read back, whatever bits the processor keeps of it.
constexpr unsigned long xer_marker = 0x2000'0011;

}  // namespace

void main()
{
    register unsigned long r0 asm("r0") = __NR_getpid;
    register unsigned long r3 asm("r3");  // NOLINT(cppcoreguidelines-init-variables)
    // NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): register
    // numbers
    register unsigned long r4 asm("r4") = marker(4);
    register unsigned long r5 asm("r5") = marker(5);
    register unsigned long r6 asm("r6") = marker(6);
    register unsigned long r7 asm("r7") = marker(7);
    register unsigned long r8 asm("r8") = marker(8);
    register unsigned long r9 asm("r9") = marker(9);
    register unsigned long r10 asm("r10") = marker(10);
    register unsigned long r11 asm("r11") = marker(11);
    register unsigned long r12 asm("r12") = marker(12);
    unsigned long ctr = marker(99);
    // NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)
    unsigned long xer = xer_marker;
    unsigned long xer_before = 0;
    // Every register is an input and an output: the compiler reads back
    // whatever the call left in it.
    asm volatile("mtctr %[ctr]\n\t"
                 "mtxer %[xer]\n\t"
                 "mfxer %[xer_before]\n\t"
                 "sc\n\t"
                 "mfctr %[ctr]\n\t"
                 "mfxer %[xer]"
                 : "+r"(r0), "=r"(r3), "+r"(r4), "+r"(r5), "+r"(r6), "+r"(r7), "+r"(r8), "+r"(r9),
                   "+r"(r10), "+r"(r11),
                   "+r"(r12), [ctr] "+r"(ctr), [xer] "+r"(xer), [xer_before] "=&r"(xer_before)
                 :
                 : "ctr", "xer", "cr0", "memory");
    // Read back at once: a register variable holds its register's value
    // only at the asm statement, and the reports below make calls.
    // NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): register
    // numbers
    fixture::Watched const watched[] = {
        {"r0", __NR_getpid, r0},  {"r4", marker(4), r4},    {"r5", marker(5), r5},
        {"r6", marker(6), r6},    {"r7", marker(7), r7},    {"r8", marker(8), r8},
        {"r9", marker(9), r9},    {"r10", marker(10), r10}, {"r11", marker(11), r11},
        {"r12", marker(12), r12}, {"ctr", marker(99), ctr}, {"xer", xer_before, xer},
    };
    // NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)
    platform::exit_process(fixture::all_changed(watched, "sc") ? 0 : 1);
}

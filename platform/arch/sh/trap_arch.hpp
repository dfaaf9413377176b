#pragma once

// GREET_TRAP() on SuperH. GCC has no trap instruction for SuperH and turns
// __builtin_trap into a call to abort(), which this program, linking no C
// library, does not have. 0xfffd is an undefined instruction, which the
// processor refuses with an illegal-instruction exception and the kernel
// turns into SIGILL, a signal it delivers even when blocked or ignored.

#define GREET_TRAP() /* NOLINT(cppcoreguidelines-macro-usage): as the generic one */ \
    do {                                                                             \
        asm volatile(".word 0xfffd");                                                \
        __builtin_unreachable();                                                     \
    } while (false)

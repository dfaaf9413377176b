#pragma once

// GREET_TRAP() for the fixture of the check of the last resort
// (tests/trap/fixtures.cmake): a nop where the platform's trap goes, found
// before every platform/arch folder on the include path. A process whose
// exit calls are refused then runs on past the end of exit_process, into
// whatever code follows it, as the check must say.

#define GREET_TRAP() /* NOLINT(cppcoreguidelines-macro-usage): as the platform's own */ \
    do {                                                                                \
        asm volatile("nop");                                                            \
        __builtin_unreachable();                                                        \
    } while (false)

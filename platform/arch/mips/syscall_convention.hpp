#pragma once

// What a system call on MIPS is in every ABI, o32, n32 and n64 alike.
//
// The number goes in v0 ($2). The result comes back in v0, with a3 ($7)
// set when the call failed, v0 then holding the positive errno value
// (arch/mips/kernel/scall32-o32.S, scall64-n64.S and scall64-n32.S, which
// store the flag in the saved a3); flagged_result turns the two into the
// result platform/syscall.hpp promises.
//
// The number is moved into v0 by the instruction just before `syscall`, from
// a register the call does not change: when the kernel restarts an
// interrupted call it may resume at that instruction, and v0 by then holds
// the first attempt's result.

#include "platform/syscall_flag.hpp"

// The instructions of every call, as above. A macro, as the clobber list of
// the ABI's syscall_arch.hpp is, because an asm statement takes only string
// literals; syscall_arch.hpp undefines both when it is done with them.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_ASM    \
    "move $2, %[number]\n\t" \
    "syscall"

#pragma once

// Raw Linux system calls, for code that links no C library.
//
// platform::sys::call(number, a1, ..., a5) makes system call `number` with
// up to five arguments, each the width of a register, and returns the
// kernel's result. On every architecture the result keeps one contract: from
// -4095 to -1 it is a failure, the errno value negated; anything else is
// success (a count, a pid, zero). Where the kernel reports failure with a
// flag beside a positive errno value instead, the architecture's call()
// turns the two into that same negative result, so that nothing above this
// layer ever tests the architecture.
//
// Every call clobbers "memory": the kernel may read or write what the
// arguments point to, so the compiler must not keep such memory in registers
// across the call or drop stores it cannot see being read.
//
// The instruction, its registers and its error convention differ between
// architectures: the build puts the architecture's folders, under
// platform/arch/, on the include path, and the first syscall_arch.hpp there
// holds them, with one call() for each number of arguments, from none to
// five, which loads only the registers that many arguments use. The call
// numbers come from the kernel's <asm/unistd.h> for the architecture being
// built.

#include "syscall_arch.hpp"

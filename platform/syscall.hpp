#pragma once

// Raw Linux system calls, for code that links no C library.
//
// platform::sys::call(number, a1, ..., a5) makes system call `number` with up
// to five arguments, each the width of a register, and returns the kernel's
// result: a count or zero on success, and on failure the errno value negated,
// from -4095 to -1, on every architecture. Where an architecture reports
// failure in a flag instead (powerpc, mips), its call() turns the flag and
// the positive errno into that same negative result, so that nothing above
// this layer ever tests the architecture.
//
// Every call clobbers "memory": the kernel may read or write what the
// arguments point to, so the compiler must not keep such memory in registers
// across the call or drop stores it cannot see being read.
//
// The instruction, its registers and its error convention differ between
// architectures: the build puts the one architecture's folder, under
// platform/arch/, on the include path, and that folder's syscall_arch.hpp
// holds them. The call numbers come from the kernel's <asm/unistd.h> for the
// architecture being built.

#include "syscall_arch.hpp"

// The entry point on SuperH (SH-4): the first instructions the kernel runs in
// the new process.
//
// The kernel enters at _start with the stack pointer r15 pointing at argc and
// rounded down to a multiple of 16 (fs/binfmt_elf.c, create_elf_tables), more
// than the 4-byte alignment the SH calling convention keeps at every call
// unless doubles are given 8 (the GCC manual, "SH Options", -mdalign, which
// this build does not use). jsr takes its target from a register, loaded
// here from a literal word after the code; the instruction after jsr is its
// delay slot. A zero frame pointer (r14) and return address (pr, set by the
// jsr itself) mark the deepest frame for debuggers walking the stack. At
// file scope, so that no compiled prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    mov.l 1f, r1\n"
    "    jsr @r1\n"
    "    mov #0, r14\n"
    "    .align 2\n"
    "1:  .long start_process\n"
    ".size _start, . - _start\n");

// The entry point on MIPS, o32 ABI: the first instructions the kernel runs
// in the new process.
//
// GNU ld's default entry symbol on MIPS is __start. The code is built without
// abicalls, as a fixed-address executable, so nothing needs gp and the call
// is a plain jal (with its delay slot filled by the assembler). The kernel
// enters with sp pointing at argc and rounded down to a multiple of 16
// (fs/binfmt_elf.c, create_elf_tables). An o32 caller leaves the 16 bytes
// from sp upward to the callee, which may store its four argument registers
// there, and keeps sp a multiple of 8 at every call (System V ABI, MIPS RISC
// Processor Supplement, "Function Calling Sequence"); taking 16 from sp does
// both, and leaves argc where it was for no one to overwrite. A zero frame
// pointer ($fp) and return address mark the deepest frame. At file scope:
// GCC ignores `naked` on this architecture, and no compiled prologue may run
// first.

asm(".text\n"
    ".global __start\n"
    ".type __start, @function\n"
    "__start:\n"
    "    move $fp, $zero\n"
    "    move $ra, $zero\n"
    "    addiu $sp, $sp, -16\n"
    "    jal start_process\n"
    ".size __start, . - __start\n");

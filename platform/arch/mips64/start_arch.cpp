// The entry point on mips64, n64 ABI: the first instructions the kernel runs
// in the new process.
//
// GNU ld's default entry symbol on MIPS is __start. The code is built without
// abicalls, as a fixed-address executable, so nothing needs gp and the call
// is a plain jal (with its delay slot filled by the assembler). The kernel
// enters with sp pointing at argc and rounded down to a multiple of 16
// (fs/binfmt_elf.c, create_elf_tables), the alignment n64 keeps at every
// call; n64, unlike o32, asks the caller for no argument save area. A zero
// frame pointer ($fp) and return address mark the deepest frame. At file
// scope: GCC ignores `naked` on this architecture, and no compiled prologue
// may run first.

asm(".text\n"
    ".global __start\n"
    ".type __start, @function\n"
    "__start:\n"
    "    move $fp, $zero\n"
    "    move $ra, $zero\n"
    "    jal start_process\n"
    ".size __start, . - __start\n");

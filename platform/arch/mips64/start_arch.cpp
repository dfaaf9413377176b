// The entry point on MIPS, n64 and n32 ABIs: the first instructions the kernel
// runs in the new process.
//
// GNU ld's default entry symbol on MIPS is __start. The code is built without
// abicalls, as a fixed-address executable, so nothing needs gp and the call
// is a plain jal (with its delay slot filled by the assembler). The kernel
// enters with sp pointing at argc and rounded down to a multiple of 16
// (fs/binfmt_elf.c, create_elf_tables), the alignment n64 and n32 keep at
// every call, and unlike o32 they ask the caller for no argument save area
// (MIPSpro N32 ABI Handbook, "N32 and Native 64-Bit (n64) Subprogram
// Interface for MIPS Architectures"). A zero frame pointer ($fp) and return
// address mark the deepest frame. At file scope: GCC ignores `naked` on this
// architecture, and no compiled prologue may run first.

asm(".text\n"
    ".global __start\n"
    ".type __start, @function\n"
    "__start:\n"
    "    move $fp, $zero\n"
    "    move $ra, $zero\n"
    "    jal start_process\n"
    ".size __start, . - __start\n");

// The entry point on loong64: the first instructions the kernel runs in the
// new process.
//
// The kernel enters at _start with sp pointing at argc and rounded down to a
// multiple of 16 (fs/binfmt_elf.c, create_elf_tables), the alignment the
// stack pointer must have at every call (LoongArch ELF psABI, "Procedure
// Calling Convention"). A zero frame pointer (fp) and return address (ra)
// mark the deepest frame. At file scope, so that no compiled prologue runs
// first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    move $fp, $zero\n"
    "    move $ra, $zero\n"
    "    bl start_process\n"
    ".size _start, . - _start\n");

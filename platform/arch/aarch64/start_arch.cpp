// The entry point on arm64, in either byte order: the first instructions the
// kernel runs in the new process.
//
// The kernel enters at _start with sp pointing at argc and rounded down to a
// multiple of 16 (fs/binfmt_elf.c, create_elf_tables), which is the
// alignment AAPCS64 asks sp to have at every public interface (AAPCS64, "The
// Stack", under "Universal stack constraints"). A zero frame pointer (x29)
// and link register (x30) end the chain of frame records for debuggers
// walking the stack (AAPCS64, "The Frame Pointer"). At file scope: GCC ignores
// `naked` on this architecture, and no compiled prologue may run first.

asm(".text\n"
    ".global _start\n"
    ".type _start, %function\n"
    "_start:\n"
    "    mov x29, #0\n"
    "    mov x30, #0\n"
    "    bl start_process\n"
    ".size _start, . - _start\n");

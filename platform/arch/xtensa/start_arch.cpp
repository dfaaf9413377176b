// The entry point on Xtensa, CALL0 ABI: the first instructions the kernel
// runs in the new process.
//
// The code is built for the CALL0 ABI, without register windows: the
// compiler, a bare-metal one for a core that has none, knows no other. The
// kernel enters at _start with the stack pointer (a1) pointing at argc and
// rounded down to a multiple of 16 (fs/binfmt_elf.c, create_elf_tables),
// the alignment the ABI asks of it at every call; a called function makes
// its own frame and needs no space from its caller (Xtensa Instruction Set
// Architecture Reference Manual, "CALL0 Register Usage and Stack Layout").
// A zero frame pointer (a15) marks the deepest frame for debuggers walking
// the stack; call0 sets the return address (a0) itself. At file scope, so
// that no compiled prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    ".align 4\n"
    "_start:\n"
    "    movi a15, 0\n"
    "    call0 start_process\n"
    ".size _start, . - _start\n");

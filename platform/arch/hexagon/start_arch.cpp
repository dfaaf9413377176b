// The entry point on Hexagon: the first instructions the kernel runs in the
// new process.
//
// The kernel enters at _start with the stack pointer (r29) pointing at argc
// and rounded down to a multiple of 16 (fs/binfmt_elf.c, create_elf_tables),
// more than the 8 bytes the Hexagon ABI asks of it at every call (the Hexagon
// Application Binary Interface User Guide, on the stack frame); a called function
// makes its own frame with allocframe and needs no space from its caller. A
// zero frame pointer (r30) marks the deepest frame for debuggers walking the
// stack; the call sets the link register (r31) itself. Both go in one
// packet. At file scope, so that no compiled prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    { r30 = #0\n"
    "      call start_process }\n"
    ".size _start, . - _start\n");

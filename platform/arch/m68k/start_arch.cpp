// The entry point on m68k: the first instructions the kernel runs in the new
// process.
//
// The kernel enters at _start with sp (a7) pointing at argc and rounded down
// to a multiple of 16 (fs/binfmt_elf.c, create_elf_tables), more than the
// 4-byte alignment of the stack the m68k System V ABI supplement keeps at
// every call (m68k psABI, "The Stack Frame"). jsr pushes the return address,
// as every call does. A zero frame pointer (a6) ends the chain of frames
// for debuggers walking the stack. At file scope, so that no compiled
// prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    sub.l %a6, %a6\n"
    "    jsr start_process\n"
    ".size _start, . - _start\n");

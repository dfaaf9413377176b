// The entry point on i386: the first instructions the kernel runs in the new
// process.
//
// The kernel enters at _start with esp pointing at argc, no return address,
// and esp rounded down to a multiple of 16 (fs/binfmt_elf.c,
// create_elf_tables). The call pushes 4 bytes, so start_process begins with
// esp + 4 a multiple of 16, as the i386 psABI asks at every function entry
// (i386 psABI, "The Stack Frame"). A zero ebp marks the deepest frame
// for debuggers walking the stack. At file scope, so that no compiled
// prologue runs before the stack is as the ABI wants it.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    xor %ebp, %ebp\n"
    "    call start_process\n"
    ".size _start, . - _start\n");

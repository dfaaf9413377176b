// The entry point on 32-bit ARM: the first instructions the kernel runs in the
// new process.
//
// The kernel enters at _start in ARM state with sp pointing at argc and
// rounded down to a multiple of 16 (fs/binfmt_elf.c, create_elf_tables),
// more than the 8-byte alignment AAPCS asks at every public interface (AAPCS,
// "Stack constraints at a public interface"). A zero frame pointer
// (fp, r11 in ARM state) and link register mark the deepest frame for
// debuggers walking the stack. At file scope, so that no compiled prologue
// runs first.

asm(".text\n"
    ".arm\n"
    ".global _start\n"
    ".type _start, %function\n"
    "_start:\n"
    "    mov fp, #0\n"
    "    mov lr, #0\n"
    "    bl start_process\n"
    ".size _start, . - _start\n");

// The entry point on alpha: the first instructions the kernel runs in the new
// process.
//
// Compiled code reaches its data through gp ($29), which every function that
// uses it either computes from its own address in the procedure value ($27)
// or, when called by a `bsr` from a function with the same gp, takes as it
// is. The kernel sets neither, so the entry code computes gp itself: `br`
// leaves the address of the next instruction in $29, and ldgp turns that
// address into the gp value the linker chose. start_process is then called
// with the same gp (!samegp), which lets the linker branch past its own gp
// load. The kernel enters with sp ($30) pointing at argc and rounded down to
// a multiple of 16 (fs/binfmt_elf.c, create_elf_tables), the alignment the
// Alpha calling standard asks of sp at every call ("Stack Alignment"). A
// zero frame pointer ($15) marks the deepest frame. At file scope, so that no
// compiled prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    br $29, 1f\n"
    "1:  ldgp $29, 0($29)\n"
    "    mov $31, $15\n"
    "    bsr $26, start_process !samegp\n"
    ".size _start, . - _start\n");

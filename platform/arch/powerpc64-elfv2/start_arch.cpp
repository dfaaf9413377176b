// The entry point on 64-bit Power under the ELF V2 ABI, in either byte order
// (ppc64le, and ppc64 built with -mabi=elfv2): the first instructions the
// kernel runs in the new process.
//
// Compiled code reaches its data through the TOC pointer in r2, which the
// entry code must set (64-bit ELF V2 ABI, "TOC Pointer Usage"): here from the
// address of a label, found with a branch-and-link, plus the distance to
// .TOC., so that it holds wherever the kernel put r12. The stack pointer r1
// is then made 16-byte aligned and given the minimal 32-byte frame with a
// null back chain that a caller must provide (64-bit ELF V2 ABI, "General
// Stack Frame Requirements"), in which start_process may save its link
// register. The nop after the call is the slot the linker may use to
// restore r2 after a call to another TOC. At file scope: GCC ignores `naked`
// on this architecture, and no compiled prologue may run first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    bl 1f\n"
    "1:  mflr 12\n"
    "    addis 2, 12, (.TOC. - 1b)@ha\n"
    "    addi 2, 2, (.TOC. - 1b)@l\n"
    "    clrrdi 1, 1, 4\n"
    "    li 0, 0\n"
    "    stdu 0, -32(1)\n"
    "    bl start_process\n"
    "    nop\n"
    ".size _start, . - _start\n");

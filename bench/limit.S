// The floor for this job: a static executable with no start-up code at all,
// which makes only the write and the exit_group system calls. Whatever a
// program spends beyond this is its own overhead.

#include <asm/unistd.h>

    .text
    .globl _start
_start:
    mov $__NR_write, %eax
    mov $1, %edi
    mov $line, %esi
    mov $14, %edx
    syscall
    mov $__NR_exit_group, %eax
    xor %edi, %edi
    syscall

line:
    .ascii "Hello, World!\n"

    // A non-executable stack.
    .section .note.GNU-stack, "", @progbits

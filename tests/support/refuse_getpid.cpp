// refuse_getpid COMMAND [ARGUMENT...]: runs COMMAND under a seccomp filter
// that fails getpid with EPERM and allows every other call, as a sandbox
// that will not let a process learn its own pid does.

#include "filtered_exec.hpp"

#include <cerrno>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

int main(int argc, char** argv)
{
    // The filter sees struct seccomp_data: the call number at `nr`, the
    // calling convention at `arch`. Only x86-64's getpid is refused; the
    // numbers of any other convention mean other calls.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getpid, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return exec_filtered(program, argc, argv, "refuse_getpid");
}

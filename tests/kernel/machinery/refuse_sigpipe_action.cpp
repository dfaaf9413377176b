// refuse_sigpipe_action COMMAND [ARGUMENT...]: runs COMMAND under a seccomp
// filter that fails rt_sigaction with EPERM where it is asked about SIGPIPE,
// and allows every other call. The harness, run under it, cannot ignore
// SIGPIPE for the program it starts, as a broken rt_sigaction of the
// platform layer, which the harness shares with the program, would leave
// it: its broken-pipe-ignored case must fail for that set-up, not pass as
// the case of SIGPIPE at its default.

#include "support/filtered_exec.hpp"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

int main(int argc, char** argv)
{
    // struct seccomp_data: the convention at `arch`, the call at `nr`, its
    // first argument, the signal, in the low word of args[0] (x86-64 is
    // little-endian). Only x86-64's rt_sigaction is looked at.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rt_sigaction, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SIGPIPE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return exec_filtered(program, argc, argv, "refuse_sigpipe_action");
}

/* Xtensa's <asm/unistd.h>, for the calls this program makes. Debian 12's
   kernel headers have no folder for Xtensa, whose system-call table is its
   own (arch/xtensa/kernel/syscalls/syscall.tbl); these are its numbers. */
#pragma once
/* The kernel's own names: macros, and reserved, as kernel headers' names are. */
/* NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-reserved-identifier) */
#define __NR_write 13
#define __NR_exit 118
#define __NR_exit_group 119
#define __NR_getpid 120
#define __NR_kill 123
#define __NR_rt_sigaction 226
#define __NR_rt_sigprocmask 227
#define __NR_ppoll 273
#define __NR_ppoll_time64 414
/* NOLINTEND(cppcoreguidelines-macro-usage,bugprone-reserved-identifier) */

/* Xtensa's <asm/signal.h>, for what this program uses of it. Debian 12's
   kernel headers have no folder for Xtensa, whose signal numbers are the
   usual ones, with 64 signals and SA_RESTORER
   (arch/xtensa/include/uapi/asm/signal.h); the default action and the
   sigprocmask operations are the generic ones. */
#pragma once
/* The kernel's own names: macros, as kernel headers' names are. */
/* NOLINTBEGIN(cppcoreguidelines-macro-usage) */
#define _NSIG 64
#define SIGPIPE 13
#define SA_RESTORER 0x04000000
/* NOLINTEND(cppcoreguidelines-macro-usage) */
#include <asm-generic/signal-defs.h>

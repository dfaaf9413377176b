/* Xtensa's <asm/poll.h>. Debian 12's kernel headers have no folder for
   Xtensa, whose kernel gives three events values of its own and takes the
   rest, POLLOUT among them, from the generic header
   (arch/xtensa/include/uapi/asm/poll.h). */
#pragma once
/* The kernel's own names: macros, as kernel headers' names are. */
/* NOLINTBEGIN(cppcoreguidelines-macro-usage) */
#define POLLWRNORM POLLOUT
#define POLLWRBAND 0x0100
#define POLLREMOVE 0x0800
/* NOLINTEND(cppcoreguidelines-macro-usage) */
#include <asm-generic/poll.h>

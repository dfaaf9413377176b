/* LoongArch's <asm/signal.h>. Debian 12's kernel headers have no folder for
   LoongArch, which takes the generic signal numbers, sigaction flags and
   signal set, and defines no SA_RESTORER. */
#pragma once
#include <asm-generic/signal.h>

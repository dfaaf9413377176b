/* Hexagon's <asm/signal.h>. Debian 12's kernel headers have no folder for
   Hexagon, which takes the generic signal numbers, sigaction flags and
   signal set, and defines no SA_RESTORER
   (arch/hexagon/include/uapi/asm/signal.h). */
#pragma once
#include <asm-generic/signal.h>

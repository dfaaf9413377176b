#pragma once

// The program's entry routine. The start-up code calls it once, with nothing:
// argc, argv, the environment and the auxiliary vector stay where the kernel
// put them. When it returns, the process exits with status 0.
//
// C linkage gives it the plain symbol name `main` under every compiler, so the
// start-up code can call it by that name; a definition of `main` that follows
// this declaration takes the same linkage.
extern "C" void main();

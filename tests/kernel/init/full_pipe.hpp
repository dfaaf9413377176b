#pragma once

// A pipe filled until it takes no more, and drained after, for the cases
// whose program finds no room for its line and waits.

#include "child.hpp"
#include "written.hpp"

namespace init {

// Fills the non-blocking pipe `fd` until it takes no more: whole blocks
// while they go in, then single bytes. The count of bytes it took.
long fill(long fd);

// Reads the non-blocking pipe `fd` to its end, waiting for the program
// meanwhile (until its deadline); what came after the first `filled` bytes.
Written drain(long fd, Child& child, long filled);

}  // namespace init

#pragma once

// What a case found, and the checks that make it: how the program ended,
// and what it wrote. A failed verdict says what was seen instead, as the
// case's line on the console gives it.

#include "child.hpp"
#include "line.hpp"
#include "written.hpp"

#include <string_view>

namespace init {

// What the program writes.
inline constexpr std::string_view greet_line = "Hello, World!\n";

struct Verdict {
    enum class Kind { ok, failed, not_here };
    Kind kind = Kind::ok;
    // Why it failed.
    Line why;
};

// The ends a case asks for.
Outcome exit_status(long status);
Outcome killed_by(long signal);

// How `outcome` ended, in words, added to `line`.
void describe(Line& line, Outcome outcome);

// A failure for `why`, and the errno value `error` negates where it is not 0.
Verdict failed(std::string_view why, long error = 0);

// Passes when the program ended as `want`: the same kind of end, and the
// same exit status or signal.
Verdict ended_as(Outcome got, Outcome want);

// Passes when the bytes are exactly the line.
Verdict wrote_the_line(Written const& written);

// The first failure of the two, or the second verdict.
Verdict both(Verdict const& first, Verdict const& second);

}  // namespace init

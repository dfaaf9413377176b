#include "verdict.hpp"

#include "text.hpp"

namespace init {

Outcome exit_status(long status)
{
    return {Outcome::Kind::exited, status};
}

Outcome killed_by(long signal)
{
    return {Outcome::Kind::killed, signal};
}

void describe(Line& line, Outcome outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::exited:
        line.add("exit ").add(outcome.value);
        break;
    case Outcome::Kind::killed:
        line.add("killed by signal ").add(outcome.value);
        break;
    case Outcome::Kind::deadline:
        line.add("no end within ").add(outcome.value).add(" s");
        break;
    case Outcome::Kind::not_started:
        line.add("not started, error ").add(outcome.value);
        break;
    case Outcome::Kind::set_up_failed:
        line.add("set-up failed: ").add(text_of(outcome.step)).add(", error ").add(outcome.value);
        break;
    }
}

Verdict failed(std::string_view why, long error)
{
    Verdict verdict{Verdict::Kind::failed, {}};
    verdict.why.add(why);
    if (error != 0) {
        verdict.why.add(", error ").add(-error);
    }
    return verdict;
}

Verdict ended_as(Outcome got, Outcome want)
{
    if (got.kind == want.kind && got.value == want.value) {
        return {};
    }
    Verdict verdict{Verdict::Kind::failed, {}};
    describe(verdict.why, got);
    verdict.why.add(", not ");
    describe(verdict.why, want);
    return verdict;
}

Verdict wrote_the_line(Written const& written)
{
    std::size_t const kept = written.total < Written::kept ? written.total : Written::kept;
    std::string_view const got(written.bytes, kept);
    if (written.total == greet_line.size() && same(got, greet_line)) {
        return {};
    }
    Verdict verdict{Verdict::Kind::failed, {}};
    if (written.total == 0) {
        verdict.why.add("wrote nothing");
    } else {
        verdict.why.add("wrote ").add(static_cast<long>(written.total)).add(" bytes, ");
        verdict.why.add_bytes({written.bytes, kept});
    }
    return verdict;
}

Verdict both(Verdict const& first, Verdict const& second)
{
    return first.kind == Verdict::Kind::ok ? second : first;
}

}  // namespace init

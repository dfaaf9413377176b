// What only an emulator can show: that it runs the platform's oldest
// processor model, and where the entry code leaves the stack pointer, which
// qemu-user never faults on but the hardware may.

#include "support/launch.hpp"
#include "support/scratch.hpp"
#include "support/status.hpp"
#include "support/target.hpp"

#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace greet_test;

namespace {

TEST(OldestModel, NewerInstructionDiesBySigill)
{
    // The fixture is built as the program is, for the same platform, and
    // executes one instruction the oldest model lacks. It is started exactly
    // as the program is, so the model it meets is the one every test meets.
    std::string const& fixture = target().newer_fixture;
    ASSERT_FALSE(fixture.empty()) << "registered without --greet-newer";
    Outcome const o = run({.argv = {fixture}, .program = fixture});
    EXPECT_TRUE(killed_by(o.status, SIGILL)) << o.err;
}

// One instruction as qemu's log shows it before executing it: its address
// and the registers.
struct State {
    std::uint64_t pc = 0;
    std::string registers;
};

// The states in a log of -d exec,cpu: each "Trace N: HOST [CS_BASE/PC/...]"
// line, then the register dump until the next one.
std::vector<State> states_in(std::string const& log)
{
    std::vector<State> states;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("Trace ")) {
            std::size_t const slash = line.find('/');
            if (slash == std::string::npos) {
                continue;
            }
            states.push_back(
                {.pc = std::stoull(line.substr(slash + 1), nullptr, 16), .registers = {}});
        } else if (!states.empty()) {
            states.back().registers += line + "\n";
        }
    }
    return states;
}

// The value of register NAME in a dump: "NAME=hex", "NAME = hex" or
// "NAME hex"; with NAME+N, the Nth value after the one that follows NAME.
std::optional<std::uint64_t> register_value(std::string const& dump, std::string const& name)
{
    std::string label = name;
    int skip = 0;
    if (std::size_t const plus = name.find('+'); plus != std::string::npos) {
        label = name.substr(0, plus);
        skip = std::stoi(name.substr(plus + 1));
    }
    std::istringstream words(dump);
    std::string word;
    while (words >> word) {
        std::string value;
        if (word == label) {
            words >> value;
            if (value == "=") {
                words >> value;
            }
        } else if (word.starts_with(label + "=") && word.size() > label.size() + 1) {
            value = word.substr(label.size() + 1);
        } else {
            continue;
        }
        for (int i = 0; i < skip; ++i) {
            words >> value;
        }
        return std::stoull(value, nullptr, 16);
    }
    return std::nullopt;
}

TEST(StackAtEntry, AlignedWhereTheEntryCallsSharedCode)
{
    // NAME[+N][@BIAS]:BYTES: where the ABI biases the stack pointer (sparc64's
    // 2047), or the call pushes a return address (x86), the register plus
    // the bias is the address that is aligned.
    std::string const& stack = target().stack;
    std::size_t const colon = stack.rfind(':');
    ASSERT_NE(colon, std::string::npos) << "--greet-stack=" << stack << ": expected NAME:BYTES";
    std::string name = stack.substr(0, colon);
    std::uint64_t bias = 0;
    if (std::size_t const at = name.find('@'); at != std::string::npos) {
        bias = std::stoull(name.substr(at + 1));
        name.resize(at);
    }
    std::uint64_t const alignment = std::stoull(stack.substr(colon + 1));

    // One instruction per block, each block logged with the registers as
    // they are before it runs.
    std::string const log_path = temporary_path("cpu.log");
    Outcome const o =
        run({.emulator_options = {"-singlestep", "-d", "exec,cpu,nochain", "-D", log_path}});
    ASSERT_TRUE(exited_with(o.status, 0)) << o.err;
    std::vector<State> const states = states_in(read_file(log_path));

    // The entry code runs straight on from the entry point; the first
    // instruction that does not follow its predecessor within a few bytes is
    // the shared code's, reached by the entry code's call. Its state is the
    // one logged before it runs: the stack pointer as the shared code
    // receives it, after the call and, where the call has one, its delay
    // slot, which may be what makes the entry code's frame. That is where
    // the ABI asks the alignment, the bias counting what the call itself
    // pushes (x86's return address).
    std::size_t call = 0;
    while (call + 1 < states.size() && states[call + 1].pc > states[call].pc &&
           states[call + 1].pc - states[call].pc <= 16) {
        ++call;
    }
    ASSERT_LT(call + 1, states.size()) << "the entry code never called into shared code";
    State const& entered = states[call + 1];
    std::optional<std::uint64_t> const sp = register_value(entered.registers, name);
    ASSERT_TRUE(sp) << "no " << name << " in the log:\n" << entered.registers;
    EXPECT_EQ((*sp + bias) % alignment, 0u)
        << name << "=0x" << std::hex << *sp << " (bias 0x" << bias << ") at 0x" << entered.pc
        << ", the first instruction of the shared code, reached from 0x" << states[call].pc;
}

}  // namespace

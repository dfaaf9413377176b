#include "support/tools.hpp"

#include "support/scratch.hpp"
#include "support/target.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace greet_test {

namespace {

// The arguments between the outer parentheses of a logged call, split at
// the commas that separate them: not those inside quotes, brackets or braces.
std::vector<std::string> split_arguments(std::string_view text)
{
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (quoted) {
            current += c;
            if (c == '\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{' || c == '(') {
            ++depth;
        } else if (c == ']' || c == '}' || c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            args.push_back(current);
            current.clear();
            continue;
        } else if (c == ' ' && current.empty()) {
            continue;
        }
        current += c;
    }
    if (!current.empty()) {
        args.push_back(current);
    }
    return args;
}

// One logged line as a call: "[PID ]name(args) = result". Signal lines
// ("--- SIGPIPE ...", "+++ killed by ..."), and anything else that is not a
// call, give nothing.
std::optional<Call> parse_call(std::string const& line)
{
    std::size_t start = 0;
    while (start < line.size() &&
           (std::isdigit(static_cast<unsigned char>(line[start])) || line[start] == ' ')) {
        ++start;
    }
    std::size_t const open = line.find('(', start);
    if (open == std::string::npos || open == start || line.compare(start, 3, "---") == 0 ||
        line.compare(start, 3, "+++") == 0) {
        return std::nullopt;
    }
    Call call{.name = line.substr(start, open - start), .line = line};
    for (char const c : call.name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return std::nullopt;
        }
    }
    // The arguments end at the last " = " (or, for a call that never
    // returned, at the last closing parenthesis).
    std::size_t const equals = line.rfind(" = ");
    std::size_t const close =
        line.rfind(')', equals == std::string::npos ? std::string::npos : equals);
    if (close == std::string::npos || close < open) {
        return std::nullopt;
    }
    call.args = split_arguments(std::string_view(line).substr(open + 1, close - open - 1));
    if (equals != std::string::npos) {
        call.result = line.substr(equals + 3);
    }
    return call;
}

}  // namespace

std::vector<Call> calls_in(std::string const& log)
{
    std::vector<Call> calls;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (std::optional<Call> call = parse_call(line)) {
            calls.push_back(*call);
        }
    }
    return calls;
}

// strace following every process and thread, each into a file of its own
// (LOG.PID): in one shared file, a call that another thread interrupts is
// split over two lines.
std::vector<std::string> strace_command(std::string const& log_path)
{
    return {"strace", "-ff", "-qq", "-o", log_path};
}

// The files strace_command wrote, one after the other, in the order of
// their process ids.
std::string read_strace_logs(std::string const& log_path)
{
    std::filesystem::path const base(log_path);
    std::vector<std::pair<long, std::filesystem::path>> files;
    for (auto const& entry : std::filesystem::directory_iterator(base.parent_path())) {
        std::string const name = entry.path().filename().string();
        std::string const prefix = base.filename().string() + ".";
        if (name.starts_with(prefix)) {
            files.emplace_back(std::stol(name.substr(prefix.size())), entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::string log;
    for (auto const& [pid, path] : files) {
        log += read_file(path);
    }
    return log;
}

std::optional<std::string> find_tool(std::string const& tool)
{
    char const* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path const candidate = std::filesystem::path(folder) / tool;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

bool tools_required()
{
    char const* required = std::getenv("GREET_REQUIRE_TOOLS");
    return required != nullptr && std::string_view(required) == "1";
}

Traced trace(Launch const& launch)
{
    std::string const log_path = temporary_path("calls.log");
    Traced traced;
    if (target().emulated()) {
        Launch logged = launch;
        logged.emulator_options.insert(logged.emulator_options.end(), {"-strace", "-D", log_path});
        traced.outcome = run(logged);
        traced.log = read_file(log_path);
        traced.calls = calls_in(traced.log);
    } else {
        traced.outcome = run(launch, strace_command(log_path));
        traced.log = read_strace_logs(log_path);
        traced.calls = calls_in(traced.log);
        // strace logs the execve that starts the program, and every call of
        // whatever comes before it in the launch; the program's own calls
        // are those after its execve.
        for (std::size_t i = traced.calls.size(); i-- > 0;) {
            if (traced.calls[i].name == "execve" && traced.calls[i].result == "0") {
                traced.calls.erase(traced.calls.begin(),
                                   traced.calls.begin() + static_cast<long>(i) + 1);
                break;
            }
        }
    }
    return traced;
}

Traced inject(Launch const& launch, std::vector<std::string> const& faults)
{
    std::string const log_path = temporary_path("strace.log");
    std::vector<std::string> tracer = strace_command(log_path);
    for (std::string const& fault : faults) {
        tracer.insert(tracer.end(), {"-e", "inject=" + fault});
    }
    Traced traced;
    traced.outcome = run(launch, tracer);
    traced.log = read_strace_logs(log_path);
    for (Call const& call : calls_in(traced.log)) {
        bool const on_fd_1 =
            !call.args.empty() && (call.args[0] == "1" || call.args[0].starts_with("[{fd=1,"));
        bool const ending = call.name == "exit_group" || call.name == "exit";
        if (((call.name == "write" || call.name == "ppoll") && on_fd_1) || ending) {
            traced.calls.push_back(call);
        }
    }
    return traced;
}

std::vector<std::string> names(std::vector<Call> const& calls)
{
    std::vector<std::string> result;
    for (Call const& call : calls) {
        result.push_back(call.name);
    }
    return result;
}

int count(std::vector<Call> const& calls, std::string const& name)
{
    int n = 0;
    for (Call const& call : calls) {
        n += call.name == name;
    }
    return n;
}

}  // namespace greet_test

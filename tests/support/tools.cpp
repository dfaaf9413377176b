#include "support/tools.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace hello_test {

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

Traced trace(Launch launch, std::vector<std::string> const& options)
{
    std::string const log_path = temporary_path("strace.log");
    std::vector<std::string> argv{"strace", "-qq", "-o", log_path};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("--");
    argv.push_back(launch.program);
    // strace hands the program argv[1...] of its own command line, with the
    // program's path as argv[0].
    if (launch.argv.size() > 1) {
        argv.insert(argv.end(), launch.argv.begin() + 1, launch.argv.end());
    }
    launch.program = "strace";
    launch.argv = argv;

    Traced traced;
    traced.outcome = run(launch);
    traced.log = read_file(log_path);
    std::istringstream lines(traced.log);
    std::string line;
    while (std::getline(lines, line)) {
        // Signal deliveries ("--- SIGPIPE ...") and the end ("+++ killed by
        // ...") are not system calls.
        if (line.starts_with("---") || line.starts_with("+++")) {
            continue;
        }
        traced.calls.push_back({line.substr(0, line.find('(')), line});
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

}  // namespace hello_test

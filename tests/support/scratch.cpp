#include "support/scratch.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace greet_test {

namespace {

// Every scratch folder of the suite, the test programs' and the packaging
// scripts' (tests/packaging/common.sh), is named greet-tests-PID.XXXXXX,
// after the process that made it, so that a later run can tell whether that
// process is gone. The name is short: podman refuses a run root of more than
// 50 characters, and a socket's path has room for 107.
constexpr std::string_view scratch_prefix = "greet-tests-";

// This process's scratch folder; empty until it is made.
std::filesystem::path& own_folder()
{
    static std::filesystem::path folder;
    return folder;
}

// This process's scratch folder, made on first use by mkdtemp, in the
// temporary directory that everyone shares: new, under a name that no one
// could have taken first, and of mode 0700, so that no other user can see or
// change what the tests write in it.
std::filesystem::path const& scratch_folder()
{
    std::filesystem::path& folder = own_folder();
    if (folder.empty()) {
        std::string name = (std::filesystem::temp_directory_path() /
                            (std::string(scratch_prefix) + std::to_string(::getpid()) + ".XXXXXX"))
                               .string();
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        }
        folder = name;
    }
    return folder;
}

// Removes the tree at `path` without following a link and without crossing
// into another file system: a folder left by a killed test may still hold a
// mount that one of its daemons made, and what is mounted there is not ours.
void remove_tree(std::filesystem::path const& path)
{
    ::nftw(
        path.c_str(),
        [](char const* entry, struct stat const*, int, FTW*) {
            std::remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

// A test that CTest killed at its timeout had no chance to remove its
// folder. Any of this user's own whose process is gone is removed before this
// run makes its own; a name that another user made, or a link, is left as it
// is: the temporary directory is everyone's.
void remove_stale_folders()
{
    std::error_code ignored;
    for (auto const& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored)) {
        std::string const name = entry.path().filename().string();
        if (!name.starts_with(scratch_prefix)) {
            continue;
        }
        std::string const rest = name.substr(scratch_prefix.size());
        std::size_t const dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || rest.find_first_not_of("0123456789") != dot) {
            continue;
        }
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::geteuid()) {
            continue;
        }
        if (!std::filesystem::exists("/proc/" + rest.substr(0, dot))) {
            remove_tree(entry.path());
        }
    }
}

// Removes this run's temporary files when the tests are done, whether they
// passed, failed or gave up on a hung child.
class TemporaryFiles : public testing::Environment {
public:
    void SetUp() override { remove_stale_folders(); }

    void TearDown() override
    {
        if (!own_folder().empty()) {
            remove_tree(own_folder());
        }
    }
};

[[maybe_unused]] testing::Environment* const temporary_files =
    testing::AddGlobalTestEnvironment(new TemporaryFiles);

}  // namespace

std::string temporary_path(std::string_view name)
{
    // Parameterised tests have slashes in their names; a folder name has none.
    testing::TestInfo const* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : leaf) {
        if (c == '/') {
            c = '_';
        }
    }
    std::filesystem::path const folder = scratch_folder() / leaf;
    std::filesystem::create_directories(folder);
    std::filesystem::path const path = folder / name;
    std::ofstream{path, std::ios::trunc};
    return path;
}

}  // namespace greet_test

# The release as its sources make it, for the tests of the tarball and the
# source packages, after common.sh: a clone of the source tree's commit,
# HEAD, and the release that the dist target makes there, unsigned. Not the
# work tree: the tarball holds HEAD's tree, and a release made from a work
# tree that differs from it has executables that the tarball does not make.
# Needs source_dir and compiler (the C++ compiler the build is configured
# with) set.
#
#   clone_source NAME              clones HEAD into $scratch/NAME/greet; sets
#                                  clone
#   build_release NAME PLATFORMS   configures the clone NAME for PLATFORMS,
#                                  builds them and the dist target there, in
#                                  $scratch/NAME/build; sets release, its
#                                  dist folder

clone_source() {
    command -v git > /dev/null || unavailable "git is not installed"
    # The tree may be another user's, as when root runs a user's build: git
    # takes it as safe where a configuration of the user's own says so,
    # which for the clone's upload-pack is the global one, the test's here.
    printf '[safe]\n\tdirectory = *\n' > "$scratch/gitconfig"
    export GIT_CONFIG_GLOBAL=$scratch/gitconfig
    git -C "$source_dir" rev-parse --verify --quiet HEAD > /dev/null ||
        unavailable "$source_dir is not a git work tree with a commit, whose tree the tarball holds"
    clone=$scratch/$1/greet
    mkdir -p "$(dirname "$clone")"
    timeout 60 git clone --quiet --no-local "$source_dir" "$clone" 2> "$scratch/clone.log" ||
        fail "git clone $source_dir: $(cat "$scratch/clone.log")"
}

build_release() {
    local build=$scratch/$1/build
    timeout 60 cmake -S "$scratch/$1/greet" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" "-DGREET_PLATFORMS=$2" \
        -DGREET_TESTS=OFF -DGREET_BENCH=OFF > "$scratch/$1.log" 2>&1 || fail "cmake: $(tail -n 20 "$scratch/$1.log")"
    # Whatever keys the environment names, this release is not signed by them.
    GREET_SIGNING_KEY='' GREET_GPG_KEY='' timeout 300 cmake --build "$build" -j "$(nproc)" --target dist \
        < /dev/null >> "$scratch/$1.log" 2>&1 || fail "the dist target: $(tail -n 20 "$scratch/$1.log")"
    release=$build/dist
}

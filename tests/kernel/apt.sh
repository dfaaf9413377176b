# apt with a state of its own in the kernel cache, for fetch.sh and
# source.sh, which source this file:
#
#   apt_state CACHE RELEASE DEBIAN_ARCH
#
# sets apt_options, the options that point apt-get and apt-cache at a
# sources list, lists, archives and an empty dpkg status under
# CACHE/apt/RELEASE-DEBIAN_ARCH, with APT::Architectures set to the one
# architecture, so that the machine's apt configuration, lists and dpkg's
# architectures are never read or changed; takes that state's lock (fd 8),
# so that two fetches that share it take turns; and updates its lists,
# leaving what apt fetched for them, in bytes, in lists_size. A registry that
# cannot be reached calls skip, which the caller defines.
apt_state() {
    local cache=$1 release=$2 arch=$3
    state=$cache/apt/$release-$arch
    mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/etc/preferences.d" "$state/etc/apt.conf.d"
    exec 8>"$state.lock"
    flock -w 900 8 || { echo "timed out waiting for $state.lock"; exit 1; }
    : >"$state/status"
    cat >"$state/etc/sources.list" <<SOURCES
deb [arch=$arch] http://deb.debian.org/debian $release main
SOURCES
    apt_options=(
        -o "Dir::Etc::main=/dev/null"
        -o "Dir::Etc::parts=$state/etc/apt.conf.d"
        -o "Dir::Etc::sourcelist=$state/etc/sources.list"
        -o "Dir::Etc::sourceparts=-"
        -o "Dir::Etc::preferences=/dev/null"
        -o "Dir::Etc::preferencesparts=$state/etc/preferences.d"
        -o "Dir::State=$state"
        -o "Dir::State::lists=$state/lists"
        -o "Dir::State::status=$state/status"
        -o "Dir::Cache=$state"
        -o "Dir::Cache::archives=$state/archives"
        -o "Dir::Cache::pkgcache="
        -o "Dir::Cache::srcpkgcache="
        -o "APT::Architecture=$arch"
        -o "APT::Architectures=$arch"
        -o "Acquire::Languages=none"
        -o "Acquire::GzipIndexes=true"
        -o "Acquire::IndexTargets::deb::Contents-deb::DefaultEnabled=false"
        -o "Dir::Etc::trusted=/dev/null"
        -o "Dir::Etc::trustedparts=/usr/share/keyrings"
        # This state's own lock, above, stands in for apt's.
        -o "Debug::NoLocking=true"
        # apt's own download user may not enter a cache under a home folder.
        -o "APT::Sandbox::User=$(id -un)"
    )
    apt-get "${apt_options[@]}" -q update >"$state/update.log" 2>&1 ||
        skip "the package registry cannot be reached for $release/$arch: $(tail -n 3 "$state/update.log" | tr '\n' ' ')"
    # What apt fetched for the lists, as it reports it ("Fetched 8663 kB in 1s").
    lists_size=$(awk '/^Fetched / {
        n = $2; u = $3
        if (u == "kB") n *= 1000; else if (u == "MB") n *= 1000000; else if (u == "GB") n *= 1000000000
        printf "%d", n }' "$state/update.log")
    lists_size=${lists_size:-0}
}

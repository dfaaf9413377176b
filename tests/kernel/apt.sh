# apt with a state of its own in the kernel cache, for fetch.sh, source.sh
# and firmware.sh, which source this file:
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
#
#   apt_source_state CACHE
#
# does the same for source packages, under CACHE/apt/deb-src: its sources
# list has a deb-src line for each repository, suite and component of the
# machine's own sources, as apt itself reads them (apt-get indextargets), so
# that source packages come from wherever the machine's packages do. Those
# sources are read, never changed.
apt_state() {
    local cache=$1 release=$2 arch=$3
    apt_state_with "$cache/apt/$release-$arch" "$arch" "$release/$arch" \
        "deb [arch=$arch] http://deb.debian.org/debian $release main"
}

apt_source_state() {
    local cache=$1 entries
    # Each repository's URI, suite and component once, whatever the
    # architectures and index files the machine asks of it.
    entries=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' | sort -u)
    [ -n "$entries" ] || skip "the machine's apt sources name no repository (apt-get indextargets lists none)"
    apt_state_with "$cache/apt/deb-src" "$(dpkg --print-architecture)" "the machine's sources" \
        "$(echo "$entries" | sed 's/^/deb-src /')"
}

# apt_state_with STATE DEBIAN_ARCH WHAT SOURCES: the state in folder STATE,
# whose sources list is SOURCES; WHAT names it in the reason for a skip.
apt_state_with() {
    local arch=$2 what=$3 sources=$4
    state=$1
    mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/etc/preferences.d" "$state/etc/apt.conf.d"
    exec 8>"$state.lock"
    flock -w 900 8 || { echo "timed out waiting for $state.lock"; exit 1; }
    : >"$state/status"
    echo "$sources" >"$state/etc/sources.list"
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
        skip "the package registry cannot be reached for $what: $(tail -n 3 "$state/update.log" | tr '\n' ' ')"
    # What apt fetched for the lists, as it reports it ("Fetched 8663 kB in 1s").
    lists_size=$(awk '/^Fetched / {
        n = $2; u = $3
        if (u == "kB") n *= 1000; else if (u == "MB") n *= 1000000; else if (u == "GB") n *= 1000000000
        printf "%d", n }' "$state/update.log")
    lists_size=${lists_size:-0}
}

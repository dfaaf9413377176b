# The APT repository as its users meet it. The release's apt/ is signed here
# with a throwaway key by the release's own script (release/repositories.py)
# and served over HTTP on 127.0.0.1; a throwaway Debian root, extracted from
# the cache Packaging.AptRoot fills, runs apt in a chroot, with its own state,
# /proc and /dev/pts. The root keeps Debian's own archive in its sources, as
# every Debian machine does, and has no curl. In it, docs/install.md's
# set-up, run as printed, brings what it uses and installs the package, which prints the
# line and whose manual page man reads; a 1.0.1 built here and added to the
# repository by the same script is an upgrade; the older version stays
# installable; a purge leaves nothing of the package. At each step apt names
# this project's repository as greet's only origin, and its own output shows
# it acting on this project's package, of the version expected, whose
# /usr/bin/greet is the release's.
# apt refuses, each with its own message: an unsigned repository, an edited
# InRelease, another key's signature, a changed Packages, a changed .deb.
# For every configured platform with a Debian architecture, apt lists the
# package in that architecture's Packages and downloads it, and its
# /usr/bin/greet is the platform's executable byte for byte.
# Usage: apt.sh SOURCE_DIR BUILD_DIR VERSION CACHE [NAME|DEBIAN|BINARY]...
source "$(dirname "$0")/package_manager.sh"
source "$(dirname "$0")/readme.sh"
cache=$4
shift 4
need_tools mmdebstrap apt-ftparchive dpkg-deb python3 curl chroot
need_root "apt runs in a chroot, which needs root"
source "$(dirname "$0")/apt_recipe.sh"
[ -s "$root_tar" ] || fail "no Debian root at $root_tar, which Packaging.AptRoot makes"

read_platforms "$@"
[ -n "$native" ] || unavailable "amd64, the one platform that runs here, is not configured"

throwaway_key signer
throwaway_key other
release_copy apt
start_http_server "$www"
publish "$www"

root=$scratch/root
mkdir "$root"
tar -C "$root" -xf "$root_tar"
# Debian's archive stays in the root's sources, as mmdebstrap wrote it: the
# mirror it made the root from, whose name the root resolves as this machine
# does (the resolver of the day, not the one the cached root was made with).
debian_source="deb $root_mirror $root_suite main"
grep -qxF "$debian_source" "$root/etc/apt/sources.list" ||
    fail "the root's sources.list lacks Debian's archive ($debian_source): $(cat "$root/etc/apt/sources.list")"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
in_root() {
    timeout 120 chroot "$root" "$@"
}
installed_version() {
    in_root dpkg-query -W -f '${db:Status-Status} ${Version}' greet 2> /dev/null || echo not-installed
}
# apt-cache policy PACKAGE, as "VERSION ORIGIN" lines, dpkg's status left
# out: every version apt knows of and each place it comes from.
origins() {
    in_root apt-cache policy "$1" > "$scratch/policy" 2>&1 || fail "apt-cache policy $1: $(cat "$scratch/policy")"
    awk '/^ (\*\*\*|   ) [^ ]+ [0-9]+$/ { version = $(NF - 1); next }
         version != "" && /^        [0-9]+ / && $2 != "/var/lib/dpkg/status" {
             $1 = ""; print version $0 }' "$scratch/policy"
}
# The versions that apt-cache policy greet lists, VERSION... (newest first),
# each from this project's repository and from nowhere else, and the one it
# would install, CANDIDATE.
policy_is() {
    local candidate=$1 expected="" listed
    shift
    for listed in "$@"; do
        expected+="$listed $url/apt stable/main amd64 Packages"$'\n'
    done
    [ "$(origins greet)"$'\n' = "$expected" ] ||
        fail "apt-cache policy greet does not name this project's repository as the only origin of $*: $(cat "$scratch/policy")"
    grep -qx "  Candidate: $candidate" "$scratch/policy" ||
        fail "apt-cache policy greet: the candidate is not $candidate: $(cat "$scratch/policy")"
}
# Whether apt's log $1 has the line $2 (dpkg's lines under apt end in CR LF).
said() {
    grep -qxF -- "$2" <<< "$(tr -d '\r' < "$1")"
}
# What apt printed in the log $1 when it fetched and unpacked greet VERSION
# ($2) from this project's repository, over the version $3 where one is given.
unpacked() {
    local log=$1 version=$2 over=${3:+ over ($3)}
    grep -qE "^Get:[0-9]+ ${url//./\\.}/apt stable/main amd64 greet amd64 ${version//./\\.} \[" "$log" ||
        fail "apt did not fetch greet $version from $url/apt: $(cat "$log")"
    said "$log" "Unpacking greet ($version)$over ..." ||
        fail "apt did not unpack greet $version$over: $(cat "$log")"
    cmp -s "$root/usr/bin/greet" "$native" || fail "greet $version's /usr/bin/greet is not the release's $native"
}
# The root's files, but those apt and dpkg keep their state and logs in,
# and where the set-up puts the source and its key.
files_of_root() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./var/lib/apt \
        -o -path ./var/lib/dpkg -o -path ./var/cache -o -path ./var/log -o -path ./etc/apt/keyrings \
        -o -path ./etc/apt/sources.list.d \) -prune -o -print | LC_ALL=C sort)
}
files_of_root > "$scratch/pristine"

# docs/install.md's set-up for apt, as printed, in the root, where nothing
# answers to the name curl: a set-up that uses curl without bringing it fails
# here.
readme_block "$source_dir/docs/install.md" 'greet[.]sources' > "$scratch/setup.sh"
! in_root sh -c 'command -v curl' > /dev/null || fail "the root has curl before docs/install.md's set-up"
timeout 300 chroot "$root" env url="$url" sh -c "$(cat "$scratch/setup.sh")" < /dev/null > "$scratch/setup.log" 2>&1 ||
    fail "docs/install.md's apt set-up failed: $(tail -n 20 "$scratch/setup.log")"
[ "$(installed_version)" = "installed $version" ] || fail "after docs/install.md's set-up, greet is $(installed_version)"
unpacked "$scratch/setup.log" "$version"
# apt reads Debian's archive: what the set-up brought from it, it names.
grep -qxF "$(in_root dpkg-query -W -f '${Version}' curl) $root_mirror $root_suite/main amd64 Packages" <(origins curl) ||
    fail "apt-cache policy curl does not name Debian's archive: $(cat "$scratch/policy")"
policy_is "$version" "$version"
status=0
deadline chroot "$root" greet > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "greet: exit status $status (124: no end within 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "greet wrote: $(od -c "$scratch/out")"
page=$(in_root env MANPAGER=cat MANWIDTH=80 man greet 2>&1) || fail "man greet: $page"
grep -q 'Hello, World!' <<< "$page" || fail "man greet does not show the line: $page"
echo "docs/install.md's set-up brought curl from Debian's archive and installed greet $version from the signed repository, the only origin apt knows for greet; it printed the line; man read its page"

# 1.0.1: a package of the same executable, added beside 1.0.0 and signed
# again, as a release adds to a published repository.
next=$(awk -F. -v OFS=. '{ $NF = $NF + 1; print }' <<< "$version")
SOURCE_DATE_EPOCH=$(date +%s) python3 "$source_dir/release/deb.py" "$native" "$source_dir/man/greet.1" "$next" amd64 \
    "$scratch/greet_${next}_amd64.deb" "$scratch/stage"
publish "$www" --add "$scratch/greet_${next}_amd64.deb"
in_root apt-get update > "$scratch/update.log" 2>&1 || fail "apt-get update: $(cat "$scratch/update.log")"
policy_is "$next" "$next" "$version"
in_root apt-get upgrade -y > "$scratch/upgrade.log" 2>&1 || fail "apt-get upgrade: $(cat "$scratch/upgrade.log")"
[ "$(installed_version)" = "installed $next" ] || fail "after apt-get upgrade, greet is $(installed_version)"
unpacked "$scratch/upgrade.log" "$next" "$version"
deadline chroot "$root" greet | cmp -s - "$scratch/expected" || fail "greet $next does not print the line"
# apt-get keeps what it downloaded: without that, apt fetches the older
# version again, and its output shows from where.
in_root apt-get clean
in_root apt-get install -y --allow-downgrades "greet=$version" > "$scratch/downgrade.log" 2>&1 ||
    fail "apt-get install greet=$version: $(cat "$scratch/downgrade.log")"
[ "$(installed_version)" = "installed $version" ] ||
    fail "after apt-get install greet=$version, greet is $(installed_version)"
unpacked "$scratch/downgrade.log" "$version" "$next"
policy_is "$next" "$next" "$version"
echo "apt-get upgrade brought $next; greet=$version is still installable; both from this project's repository alone"

# The purge, from the root as it is with greet installed: it adds nothing,
# takes away nothing that greet does not ship, and leaves nothing that greet
# brought, file or folder.
files_of_root > "$scratch/installed"
in_root apt-get purge -y greet > "$scratch/purge.log" 2>&1 || fail "apt-get purge: $(cat "$scratch/purge.log")"
said "$scratch/purge.log" "Removing greet ($version) ..." || fail "apt did not remove greet $version: $(cat "$scratch/purge.log")"
[ "$(installed_version)" = not-installed ] || fail "after apt-get purge, greet is $(installed_version)"
files_of_root > "$scratch/purged"
dpkg-deb --fsys-tarfile "$build/dist/apt/pool/main/g/greet/greet_${version}_amd64.deb" | tar -tf - |
    sed 's|/$||' | LC_ALL=C sort > "$scratch/package"
left=$(LC_ALL=C comm -13 "$scratch/installed" "$scratch/purged")
[ -z "$left" ] || fail "apt-get purge added: $left"
left=$(LC_ALL=C comm -23 "$scratch/package" "$scratch/pristine" | LC_ALL=C comm -12 - "$scratch/purged")
[ -z "$left" ] || fail "apt-get purge left: $left"
left=$(LC_ALL=C comm -23 "$scratch/installed" "$scratch/purged" | LC_ALL=C comm -23 - "$scratch/package")
[ -z "$left" ] || fail "apt-get purge took away what greet does not ship: $left"
left=$(cd "$root/var/lib/dpkg/info" && ls | { grep '^greet[.:]' || true; } | tr '\n' ' ')
[ -z "$left" ] || fail "dpkg still keeps: $left"
echo "apt-get purge took away greet's files and nothing else, and left nothing"

# Every architecture's package, as apt lists and downloads it: all at once.
# This step reads this project's repository alone, into lists of its own:
# Debian's indexes would be some 9 MB to fetch for each architecture, for a
# step that looks only at what this project's pool holds. greet's origins
# are checked above, with Debian's archive in the sources.
cat > "$root/etc/apt/apt.conf.d/90architectures" << EOF
APT::Architectures { $(printf '"%s"; ' "${arches[@]}")};
Dir::Etc::SourceList "/dev/null";
Dir::State::Lists "/var/lib/apt/lists.architectures/";
EOF
mkdir -p "$root/var/lib/apt/lists.architectures/partial"
in_root apt-get update > "$scratch/update.log" 2>&1 || fail "apt-get update: $(cat "$scratch/update.log")"
wanted=()
for debian in "${arches[@]}"; do
    wanted+=("greet:$debian=$version")
done
in_root apt-cache show "${wanted[@]}" > "$scratch/listed" 2>&1 || fail "apt-cache show: $(cat "$scratch/listed")"
mkdir "$root/tmp/downloads"
in_root sh -c 'cd /tmp/downloads && apt-get download "$@"' download "${wanted[@]}" > "$scratch/download.log" 2>&1 ||
    fail "apt-get download: $(cat "$scratch/download.log")"
for platform in "$@"; do
    IFS='|' read -r name debian binary <<< "$platform"
    [ -n "$debian" ] || continue
    grep -qx "Filename: pool/main/g/greet/greet_${version}_$debian.deb" "$scratch/listed" ||
        fail "$debian: apt lists no greet_${version}_$debian.deb: $(cat "$scratch/listed")"
    dpkg-deb --fsys-tarfile "$root/tmp/downloads/greet_${version}_$debian.deb" | tar -xOf - ./usr/bin/greet > "$scratch/greet"
    cmp -s "$scratch/greet" "$binary" || fail "$debian: the package apt downloads does not hold $binary"
done
rm -r "$root/etc/apt/apt.conf.d/90architectures" "$root/var/lib/apt/lists.architectures" "$root/tmp/downloads"
echo "apt lists and downloads the package of ${#arches[@]} architecture(s), each holding its platform's executable"

# The refusals. Each case serves a copy of the signed repository, changed,
# at $url/CASE/apt, which the root's source then names alone.
other_sign() {
    GNUPGHOME=$other_home gpg --batch --yes --quiet --local-user "$other_key" --clearsign \
        --output "$1/dists/stable/InRelease" "$1/dists/stable/Release" 2>> "$scratch/gpg.log"
    GNUPGHOME=$other_home gpg --batch --yes --quiet --local-user "$other_key" --armor --detach-sign \
        --output "$1/dists/stable/Release.gpg" "$1/dists/stable/Release" 2>> "$scratch/gpg.log"
}
refused() {
    local case=$1 step=$2 change=$3 message=$4 repo=$www/$1/apt
    mkdir -p "$www/$case"
    cp -a "$www/apt" "$repo"
    eval "$change"
    cat > "$root/etc/apt/sources.list.d/greet.sources" <<EOF
Types: deb
URIs: $url/$case/apt
Suites: stable
Components: main
Signed-By: /etc/apt/keyrings/greet.gpg
EOF
    # Nothing downloaded before from this project's repository stands in for
    # what this case serves; Debian's lists stay, as on any machine.
    rm -f "$root"/var/lib/apt/lists/127.0.0.1[:%]* "$root"/var/lib/apt/lists/partial/127.0.0.1[:%]*
    in_root apt-get clean
    status=0
    in_root apt-get update > "$scratch/$case.log" 2>&1 || status=$?
    if [ "$step" = install ]; then
        [ "$status" = 0 ] || fail "$case: apt-get update failed: $(cat "$scratch/$case.log")"
        in_root apt-get install -y greet >> "$scratch/$case.log" 2>&1 || status=$?
    fi
    [ "$status" != 0 ] || fail "$case: apt-get $step succeeded: $(cat "$scratch/$case.log")"
    grep -qE -- "$message" "$scratch/$case.log" || fail "$case: apt-get $step said: $(cat "$scratch/$case.log")"
    [ "$(installed_version)" = not-installed ] || fail "$case: greet is $(installed_version)"
    echo "$case: apt-get $step refused: $(grep -m 1 -E -- "$message" "$scratch/$case.log")"
}
address=${url//./\\.}
refused unsigned update 'rm "$repo/dists/stable/InRelease" "$repo/dists/stable/Release.gpg"' \
    "^E: The repository '$address/unsigned/apt stable Release' is not signed\.$"
refused edited-inrelease update 'sed -i "s/^Label: greet$/Label: hellp/" "$repo/dists/stable/InRelease"' \
    "The following signatures were invalid: BADSIG ${signer_key: -16}"
refused other-key update 'other_sign "$repo"' \
    "public key is not available: NO_PUBKEY ${other_key: -16}"
refused changed-packages update 'for index in "$repo"/dists/stable/main/binary-amd64/Packages*; do flip "$index"; done' \
    "^E: Failed to fetch $address/changed-packages/apt/dists/stable/main/binary-amd64/Packages.*  Hash Sum mismatch"
refused changed-deb install 'for package in "$repo"/pool/main/g/greet/*_amd64.deb; do flip "$package"; done' \
    "^E: Failed to fetch $address/changed-deb/apt/pool/main/g/greet/greet_.*_amd64\.deb  Hash Sum mismatch"

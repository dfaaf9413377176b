# No package of Debian 12 answers to the name greet: none is named greet,
# and none ships /usr/bin/greet (or /bin/greet, the same file where /usr is
# merged) or a greet.1 manual page, in any section's folder or language,
# compressed or not. Read from the Contents indexes of bookworm and
# bookworm-updates, every component, amd64 and all: every package ships at
# least its copyright file, so they list every package (bookworm-security
# publishes its own empty, and holds updates of bookworm's packages). apt
# fetches them from the mirror the Debian roots are made from, into an apt
# state of this test's own: its own configuration, sources and lists, none
# of the machine's, kept in the cache folder, where each run's apt-get
# update brings it up to date, or fetches it anew. A name that Debian takes
# later is reported with the packages that took it.
# The check is proven by a small table of what Debian does ship, each of
# which it must report with its package.
# Usage: apt_names.sh CACHE
source "$(dirname "$0")/common.sh"
cache=$1
command -v apt-get > /dev/null || unavailable "apt-get is not installed"
helper=/usr/lib/apt/apt-helper
[ -x "$helper" ] || unavailable "$helper, apt's own, is not installed"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -s "$keyring" ] || unavailable "$keyring is not installed (debian-archive-keyring)"
source "$(dirname "$0")/apt_recipe.sh"

state=$cache/debian-contents
mkdir -p "$state"
exec 9> "$state.lock"
timeout 300 flock 9 || fail "timed out waiting for $state.lock"
mkdir -p "$state/etc/apt/apt.conf.d" "$state/etc/apt/sources.list.d" "$state/etc/apt/preferences.d" \
    "$state/var/lib/apt/lists/partial" "$state/var/cache/apt/archives/partial" "$state/var/lib/dpkg"
: > "$state/var/lib/dpkg/status"
# Everything apt reads or writes is under the state folder: APT_CONFIG is read
# first, and its Dir moves the configuration parts, the sources and the lists
# there. The Contents indexes as apt-file fetches them, with no Packages.
# apt downloads as its sandbox user _apt only where that user can reach the
# lists, which a cache folder in root's home is not: here it downloads as the
# user that runs the test, as it would with a warning.
cat > "$state/apt.conf" << EOF
Dir "$state/";
Dir::State::status "$state/var/lib/dpkg/status";
APT::Sandbox::User "$(id -un)";
APT::Architectures { "amd64"; };
Acquire::Languages "none";
Acquire::IndexTargets::deb::Contents-names {
    MetaKey "\$(COMPONENT)/Contents-\$(ARCHITECTURE)";
    ShortDescription "Contents-\$(ARCHITECTURE)";
    Description "\$(RELEASE)/\$(COMPONENT) \$(ARCHITECTURE) Contents";
    KeepCompressed "true";
};
EOF
cat > "$state/etc/apt/sources.list.d/debian.sources" << EOF
Types: deb
URIs: $root_mirror
Suites: $root_suite $root_suite-updates
Components: main contrib non-free non-free-firmware
Signed-By: $keyring
Targets: Contents-names
EOF
export APT_CONFIG=$state/apt.conf
timeout 240 apt-get update > "$scratch/update.log" 2>&1 ||
    unavailable "apt-get update cannot fetch Debian's Contents here: $(tail -n 5 "$scratch/update.log")"
! grep -q '^[WE]:' "$scratch/update.log" || fail "apt-get update: $(cat "$scratch/update.log")"
apt-get indextargets --format '$(FILENAME)' 'Created-By: Contents-names' > "$scratch/indexes"
for suite in "$root_suite" "$root_suite-updates"; do
    for architecture in amd64 all; do
        grep -q "_dists_${suite}_main_Contents-$architecture" "$scratch/indexes" ||
            fail "apt fetched no $suite main Contents-$architecture: $(cat "$scratch/indexes")"
    done
done
echo "Debian's Contents: $(wc -l < "$scratch/indexes") indexes of $root_suite and $root_suite-updates"

# Every index, decompressed by apt, once, with the lines that name any of the
# names in a file of their own; then, for NAME, the package named NAME and
# the packages that ship its executable or manual page, one a line, as
# "PACKAGE PATH", with - for the path where the package is NAME. A line of an
# index is a path, spaces, and the packages that ship it as
# [AREA/]SECTION/PACKAGE, separated by commas.
program=greet
names=("$program" hostname curl)
xargs -d '\n' "$helper" cat-file < "$scratch/indexes" |
    { LC_ALL=C grep -E "$(IFS='|'; echo "${names[*]}")" || [ $? = 1 ]; } > "$scratch/lines"
claimed() {
    LC_ALL=C awk -v name="$1" '
        {
            path = $0; sub(/[ \t]+[^ \t]+$/, "", path)
            n = split($NF, packages, ",")
            for (i = 1; i <= n; i++) {
                package = packages[i]; sub(/.*\//, "", package)
                if (package == name) print package " -"
                if (path == "usr/bin/" name || path == "bin/" name ||
                    path ~ ("^usr/share/man/([^/]+/)?man[^/]*/" name "\\.1(\\.gz)?$"))
                    print package " " path
            }
        }' "$scratch/lines" | LC_ALL=C sort -u
}

# The table: a name Debian ships, by which package, and where (- for the
# package's own name); each must be found, so a check that finds nothing
# fails here.
while read -r name package path; do
    claimed "$name" > "$scratch/$name"
    grep -qxF "$package $path" "$scratch/$name" ||
        fail "the check misses $package $path: for $name it found: $(tr '\n' ';' < "$scratch/$name")"
done << 'EOF'
hostname hostname bin/hostname
hostname hostname usr/share/man/man1/hostname.1.gz
hostname manpages-de usr/share/man/de/man1/hostname.1.gz
curl curl usr/bin/curl
curl curl -
EOF
echo "the check finds what Debian ships: hostname's /bin/hostname and manual pages, curl's package and /usr/bin/curl"

claimed "$program" > "$scratch/$program"
[ ! -s "$scratch/$program" ] || fail "Debian 12 now has the name $program: $(awk '
    { printf "%s%s", (NR > 1 ? "; " : ""), ($2 == "-" ? "a package named " $1 : $1 " ships /" $2) }' "$scratch/$program")"
echo "no package of Debian 12 is named $program, ships /usr/bin/$program or a $program.1 manual page"

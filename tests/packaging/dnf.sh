# The dnf repository as its users meet it. The release's rpm/ is signed here
# with a throwaway key by the release's own script (release/repositories.py:
# every package by rpmsign, repomd.xml as repomd.xml.asc) and served over
# HTTP on 127.0.0.1; dnf installs into a root of the test's own
# (--installroot), with the release's greet.repo in its /etc/yum.repos.d/,
# which checks the metadata's signature and every package's. There greet
# installs, prints the line and passes rpm -V; a 1.0.1 built here and added
# by the same script is an upgrade; the older version stays installable; a
# removal leaves nothing of the package. dnf refuses, each in a root of its
# own and with its own message: a changed .rpm, a metadata signature that
# is not the metadata's (stale), a missing repomd.xml.asc, an unsigned .rpm.
# For every configured platform with an rpm architecture, dnf list lists
# the package, and the file dnf finds it at holds the platform's executable
# byte for byte.
# Usage: dnf.sh SOURCE_DIR BUILD_DIR VERSION [NAME|RPM|BINARY]...
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source_dir=$1
build=$2
version=$3
shift 3
for tool in dnf rpm rpmbuild rpmsign rpm2cpio cpio createrepo_c python3 curl; do
    command -v "$tool" > /dev/null || unavailable "$tool is not installed"
done
native=
for platform in "$@"; do
    IFS='|' read -r name arch binary <<< "$platform"
    [ "$name" = amd64 ] && [ -n "$arch" ] && native=$binary
done
[ -n "$native" ] || unavailable "amd64, the one platform that runs here, is not configured"
# rpm keeps its database under $HOME (Debian's rpm): the test's own.
export HOME=$scratch/home
mkdir "$HOME"

throwaway_key signer
www=$scratch/www
mkdir "$www"
cp -a "$build/dist/rpm" "$www/rpm"
start_http_server "$www"
# The release's script, with the throwaway key: what a signed release does.
publish() {
    local folder=$1
    shift
    GNUPGHOME=$signer_home GREET_GPG_KEY=$signer_key timeout 120 \
        python3 "$source_dir/release/repositories.py" "$folder" --url "$url${folder#"$www"}" "$@" > /dev/null
}
publish "$www"
for package in "$www"/rpm/packages/*.rpm; do
    rpm -qp --nosignature --qf '%{DSAHEADER:pgpsig}%{RSAHEADER:pgpsig}' "$package" | grep -qi "Key ID ${signer_key: -16}" ||
        fail "$(basename "$package") is not signed by the throwaway key"
done

# dnf with nothing of the host's: its configuration names the root's
# /etc/yum.repos.d/ alone.
dnf_in() {
    local root=$1
    shift
    own_run_user timeout 120 dnf --config="$root.conf" --installroot="$root" --releasever=1 --assumeyes "$@"
}
new_root() {
    local root=$scratch/$1 repository=$2
    mkdir -p "$root/etc/yum.repos.d"
    printf '[main]\nreposdir=%s\n' "$root/etc/yum.repos.d" > "$root.conf"
    curl -fsS --max-time 10 "$repository/greet.repo" -o "$root/etc/yum.repos.d/greet.repo" ||
        fail "cannot fetch $repository/greet.repo"
}
installed() {
    local found
    if found=$(rpm --root "$1" -q --qf '%{VERSION}-%{RELEASE}' greet 2> /dev/null); then
        echo "$found"
    else
        echo not-installed
    fi
}
root=$scratch/root
new_root root "$url/rpm"
grep -qx 'gpgcheck=1' "$root/etc/yum.repos.d/greet.repo" && grep -qx 'repo_gpgcheck=1' "$root/etc/yum.repos.d/greet.repo" &&
    grep -qx "gpgkey=$url/rpm/RPM-GPG-KEY-greet" "$root/etc/yum.repos.d/greet.repo" ||
    fail "greet.repo does not check every signature: $(cat "$root/etc/yum.repos.d/greet.repo")"
# The root's files, but dnf's and rpm's state and logs; the folders rpm
# made on the way to the package's own files stay, as no package owns them
# in this root, where there is no filesystem package.
files_of_root() {
    (cd "$root" && find . \( -path ./var -o -path ./etc/yum.repos.d -o -path ./etc/dnf -o -path "./${HOME#/}" \) \
        -prune -o ! -type d -print | LC_ALL=C sort)
}
files_of_root > "$scratch/before"
dnf_in "$root" install greet > "$scratch/install.log" 2>&1 || fail "dnf install: $(cat "$scratch/install.log")"
[ "$(installed "$root")" = "$version-1" ] || fail "after dnf install, greet is $(installed "$root")"
grep -q '^Importing GPG key' "$scratch/install.log" || fail "dnf imported no key: $(cat "$scratch/install.log")"
status=0
deadline "$root/usr/bin/greet" > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "greet: exit status $status (124: no end within 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "greet wrote: $(od -c "$scratch/out")"
verified=$(rpm --root "$root" -V greet 2>&1) || fail "rpm -V greet: $verified"
echo "dnf installed greet $version-1, checking the metadata's and the package's signatures;" \
    "it printed the line; rpm -V passes"

next=$(awk -F. -v OFS=. '{ $NF = $NF + 1; print }' <<< "$version")
SOURCE_DATE_EPOCH=$(date +%s) python3 "$source_dir/release/rpm.py" "$native" "$source_dir/man/greet.1" "$next" x86_64 \
    "$scratch/next" --url "$url" > /dev/null
publish "$www" --add "$scratch/next/greet-$next-1.x86_64.rpm"
dnf_in "$root" --refresh upgrade > "$scratch/upgrade.log" 2>&1 || fail "dnf upgrade: $(cat "$scratch/upgrade.log")"
[ "$(installed "$root")" = "$next-1" ] || fail "after dnf upgrade, greet is $(installed "$root")"
deadline "$root/usr/bin/greet" | cmp -s - "$scratch/expected" || fail "greet $next does not print the line"
verified=$(rpm --root "$root" -V greet 2>&1) || fail "rpm -V greet $next: $verified"
dnf_in "$root" downgrade "greet-$version" > "$scratch/downgrade.log" 2>&1 ||
    fail "dnf downgrade greet-$version: $(cat "$scratch/downgrade.log")"
[ "$(installed "$root")" = "$version-1" ] || fail "after dnf downgrade, greet is $(installed "$root")"
echo "dnf upgrade brought $next-1; greet-$version is still installable"
dnf_in "$root" remove greet > "$scratch/remove.log" 2>&1 || fail "dnf remove: $(cat "$scratch/remove.log")"
[ "$(installed "$root")" = not-installed ] || fail "after dnf remove, greet is $(installed "$root")"
files_of_root > "$scratch/after"
left=$(diff "$scratch/before" "$scratch/after" || true)
[ -z "$left" ] || fail "dnf remove left: $left"
[ ! -e "$root/usr/share/licenses/greet" ] || fail "dnf remove left /usr/share/licenses/greet"
echo "dnf remove left nothing"

# Every architecture's package, as dnf lists it and finds it: all at once.
dnf_in "$root" --quiet list --available --showduplicates greet > "$scratch/listed" 2>&1 ||
    fail "dnf list: $(cat "$scratch/listed")"
dnf_in "$root" --quiet repoquery --location "greet-$version-1" > "$scratch/locations" 2>&1 ||
    fail "dnf repoquery --location: $(cat "$scratch/locations")"
for platform in "$@"; do
    IFS='|' read -r name arch binary <<< "$platform"
    [ -n "$arch" ] || continue
    grep -qE "^greet\.$arch +$version-1 " "$scratch/listed" || fail "$arch: dnf lists: $(cat "$scratch/listed")"
    location=$(grep -E "/greet-$version-1\.$arch\.rpm$" "$scratch/locations") ||
        fail "$arch: dnf finds the package nowhere: $(cat "$scratch/locations")"
    curl -fsS --max-time 10 "$location" -o "$scratch/greet.rpm" || fail "$arch: cannot fetch $location"
    rm -rf "$scratch/extracted"
    mkdir "$scratch/extracted"
    rpm2cpio "$scratch/greet.rpm" | (cd "$scratch/extracted" && cpio -idm --quiet ./usr/bin/greet)
    cmp -s "$scratch/extracted/usr/bin/greet" "$binary" || fail "$arch: the package dnf finds does not hold $binary"
done
echo "dnf lists the package of every configured rpm architecture, each holding its platform's executable"

# The refusals. Each case serves a copy of the signed repository, changed,
# at $url/CASE/rpm, with its own greet.repo, to a root of its own.

# The case's metadata made again without a key, and so with no signature;
# the key stays where greet.repo names it.
reindex_unsigned() {
    GNUPGHOME='' GREET_GPG_KEY='' timeout 120 python3 "$source_dir/release/repositories.py" "${repo%/rpm}" \
        --url "$url/$case" > /dev/null
    cp "$www/rpm/RPM-GPG-KEY-greet" "$repo/"
}
# The metadata changed (a package taken away), its old signature kept.
stale_signature() {
    cp "$repo/repodata/repomd.xml.asc" "$scratch/$case.asc"
    rm "$repo/packages/greet-$next-1.x86_64.rpm"
    reindex_unsigned
    cp "$scratch/$case.asc" "$repo/repodata/repomd.xml.asc"
}
# The release's own package, unsigned, in metadata that is signed.
unsigned_package() {
    rm "$repo"/packages/*.rpm
    cp "$build/dist/rpm/packages/greet-$version-1.x86_64.rpm" "$repo/packages/"
    reindex_unsigned
    gpg --homedir "$signer_home" --batch --yes --quiet --local-user "$signer_key" --armor --detach-sign \
        --output "$repo/repodata/repomd.xml.asc" "$repo/repodata/repomd.xml" 2>> "$scratch/gpg.log"
}
refused() {
    local case=$1 change=$2 message=$3 repo=$www/$1/rpm
    mkdir -p "$www/$case"
    cp -a "$www/rpm" "$repo"
    publish "$www/$case"
    eval "$change"
    new_root "$case" "$url/$case/rpm"
    status=0
    dnf_in "$scratch/$case" install greet > "$scratch/$case.log" 2>&1 || status=$?
    [ "$status" != 0 ] || fail "$case: dnf install succeeded: $(cat "$scratch/$case.log")"
    grep -qE -- "$message" "$scratch/$case.log" || fail "$case: dnf install said: $(cat "$scratch/$case.log")"
    [ "$(installed "$scratch/$case")" = not-installed ] || fail "$case: greet is $(installed "$scratch/$case")"
    echo "$case: dnf install refused: $(grep -m 1 -E -- "$message" "$scratch/$case.log")"
}
refused changed-rpm 'for package in "$repo"/packages/*.x86_64.rpm; do flip "$package"; done' \
    "greet-$next-1\.x86_64\.rpm: .*checksum doesn't match"
refused stale-signature stale_signature \
    "repomd\.xml GPG signature verification error: Bad GPG signature"
refused missing-signature 'rm "$repo/repodata/repomd.xml.asc"' \
    "GPG verification is enabled, but GPG signature is not available"
refused unsigned-rpm unsigned_package \
    "Package greet-$version-1\.x86_64\.rpm is not signed"

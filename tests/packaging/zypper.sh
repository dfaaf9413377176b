# The zypper repository as its users meet it: the release's rpm/, signed
# here with a throwaway key by the release's own script
# (release/repositories.py) and served over HTTP on 127.0.0.1, is added to a
# root of the test's own (--root) as the README says, by its greet.repo with
# --gpgcheck-strict, the key imported into the root's rpm database first.
# greet installs and prints the line. A repository whose metadata is signed
# but whose package is not is refused, with zypper's own message.
# Usage: zypper.sh SOURCE_DIR BUILD_DIR VERSION [NAME|RPM|BINARY]...
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source_dir=$1
build=$2
version=$3
shift 3
for tool in zypper rpm rpmsign createrepo_c python3 curl; do
    command -v "$tool" > /dev/null || unavailable "$tool is not installed"
done
configured=
for platform in "$@"; do
    IFS='|' read -r name arch binary <<< "$platform"
    [ "$name" = amd64 ] && [ -n "$arch" ] && configured=1
done
[ -n "$configured" ] || unavailable "amd64, the one platform that runs here, is not configured"
# rpm keeps its database under $HOME (Debian's rpm), and zypper its log in
# /var/log unless told: the test's own, both.
export HOME=$scratch/home ZYPP_LOGFILE=$scratch/zypper.log
mkdir "$HOME"

throwaway_key signer
www=$scratch/www
mkdir -p "$www/signed" "$www/unsigned"
cp -a "$build/dist/rpm" "$www/signed/rpm"
cp -a "$build/dist/rpm" "$www/unsigned/rpm"
start_http_server "$www"
GNUPGHOME=$signer_home GREET_GPG_KEY=$signer_key timeout 120 \
    python3 "$source_dir/release/repositories.py" "$www/signed" --url "$url/signed" > /dev/null
# The release's unsigned packages, in metadata that is signed.
timeout 120 python3 "$source_dir/release/repositories.py" "$www/unsigned" --url "$url/unsigned" > /dev/null
gpg --homedir "$signer_home" --batch --yes --quiet --local-user "$signer_key" --armor --detach-sign \
    --output "$www/unsigned/rpm/repodata/repomd.xml.asc" "$www/unsigned/rpm/repodata/repomd.xml"
cp "$www/signed/rpm/RPM-GPG-KEY-greet" "$www/unsigned/rpm/"
cp "$www/signed/rpm/repodata/repomd.xml.key" "$www/unsigned/rpm/repodata/"

# The README's three lines for zypper, each in the root.
set_up() {
    local root=$1 repository=$2
    mkdir -p "$root"
    rpm --root "$root" --import "$repository/RPM-GPG-KEY-greet" || fail "rpm --import $repository/RPM-GPG-KEY-greet"
    own_run_user timeout 60 zypper --root "$root" --non-interactive addrepo --gpgcheck-strict "$repository/greet.repo" \
        > "$root.log" 2>&1 || fail "zypper addrepo: $(cat "$root.log")"
    own_run_user timeout 60 zypper --root "$root" --non-interactive refresh >> "$root.log" 2>&1 ||
        fail "zypper refresh: $(cat "$root.log")"
    status=0
    own_run_user timeout 60 zypper --root "$root" --non-interactive install greet >> "$root.log" 2>&1 || status=$?
}
installed() {
    local found
    if found=$(rpm --root "$1" -q --qf '%{VERSION}-%{RELEASE}' greet 2> /dev/null); then
        echo "$found"
    else
        echo not-installed
    fi
}

set_up "$scratch/root" "$url/signed/rpm"
[ "$status" = 0 ] || fail "zypper install: $(cat "$scratch/root.log")"
grep -qx 'pkg_gpgcheck=1' "$scratch"/root/etc/zypp/repos.d/*.repo ||
    fail "the repository does not check packages: $(cat "$scratch"/root/etc/zypp/repos.d/*.repo)"
[ "$(installed "$scratch/root")" = "$version-1" ] || fail "after zypper install, greet is $(installed "$scratch/root")"
status=0
deadline "$scratch/root/usr/bin/greet" > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "greet: exit status $status (124: no end within 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "greet wrote: $(od -c "$scratch/out")"
echo "zypper --gpgcheck-strict installed greet $version-1 from the signed repository; it printed the line"

set_up "$scratch/unsigned" "$url/unsigned/rpm"
[ "$status" != 0 ] || fail "zypper installed an unsigned package: $(cat "$scratch/unsigned.log")"
message='Signature verification failed \[6-File is unsigned\]'
grep -qE "$message" "$scratch/unsigned.log" || fail "zypper install said: $(cat "$scratch/unsigned.log")"
[ "$(installed "$scratch/unsigned")" = not-installed ] || fail "greet is $(installed "$scratch/unsigned")"
echo "zypper --gpgcheck-strict refused the unsigned package: $(grep -m 1 -oE ".*$message" "$scratch/unsigned.log")"

# The APT repository as its users meet it. The release's apt/ is signed here
# with a throwaway key by the release's own script (release/repositories.py)
# and served over HTTP on 127.0.0.1; a throwaway Debian root, extracted from
# the cache Packaging.AptRoot fills, runs apt in a chroot, with its own state,
# /proc and /dev/pts. In it, the README's set-up, run as printed, installs the
# package, which prints the line and whose manual page man reads; a 1.0.1
# built here and added to the repository by the same script is an upgrade;
# the older version stays installable; a purge leaves nothing of the package.
# apt refuses, each with its own message: an unsigned repository, an edited
# InRelease, another key's signature, a changed Packages, a changed .deb.
# For every configured platform with a Debian architecture, apt lists the
# package in that architecture's Packages and downloads it, and its
# /usr/bin/greet is the platform's executable byte for byte.
# Usage: apt.sh SOURCE_DIR BUILD_DIR VERSION CACHE [NAME|DEBIAN|BINARY]...
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source_dir=$1
build=$2
version=$3
cache=$4
shift 4
for tool in mmdebstrap apt-ftparchive dpkg-deb python3 curl chroot; do
    command -v "$tool" > /dev/null || unavailable "$tool is not installed"
done
[ "$(id -u)" = 0 ] || unavailable "apt runs in a chroot, which needs root"
source "$(dirname "$0")/apt_recipe.sh"
[ -s "$root_tar" ] || fail "no Debian root at $root_tar, which Packaging.AptRoot makes"

native=
architectures=()
for platform in "$@"; do
    IFS='|' read -r name debian binary <<< "$platform"
    [ -n "$debian" ] || continue
    architectures+=("$debian")
    [ "$name" = amd64 ] && native=$binary
done
[ -n "$native" ] || unavailable "amd64, the one platform that runs here, is not configured"

throwaway_key signer
throwaway_key other
www=$scratch/www
mkdir "$www"
cp -a "$build/dist/apt" "$www/apt"
start_http_server "$www"
# The release's script, with the throwaway key: what a signed release does.
publish() {
    GNUPGHOME=$signer_home GREET_GPG_KEY=$signer_key timeout 60 \
        python3 "$source_dir/release/repositories.py" "$www" --url "$url" "$@" > /dev/null
}
publish

root=$scratch/root
mkdir "$root"
tar -C "$root" -xf "$root_tar"
# The root knows no repository but the ones the test gives it.
rm -f "$root/etc/apt/sources.list"
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
in_root() {
    timeout 120 chroot "$root" "$@"
}
installed_version() {
    in_root dpkg-query -W -f '${db:Status-Status} ${Version}' greet 2> /dev/null || echo not-installed
}
# The root's files, but those apt and dpkg keep their state and logs in,
# and where the set-up puts the source and its key.
files_of_root() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./var/lib/apt \
        -o -path ./var/lib/dpkg -o -path ./var/cache -o -path ./var/log -o -path ./etc/apt/keyrings \
        -o -path ./etc/apt/sources.list.d \) -prune -o -print | LC_ALL=C sort)
}
files_of_root > "$scratch/before"

# The README's set-up for apt, as printed, in the root.
awk '/^```sh$/ { block = ""; inside = 1; next }
     /^```$/ { if (inside && block ~ /greet\.sources/) print block; inside = 0; next }
     inside { block = block $0 "\n" }' "$source_dir/README.md" > "$scratch/setup.sh"
[ -s "$scratch/setup.sh" ] || fail "README.md has no apt set-up (a sh block that writes greet.sources)"
in_root env url="$url" sh -c "$(cat "$scratch/setup.sh")" > "$scratch/setup.log" 2>&1 ||
    fail "the README's apt set-up failed: $(tail -n 20 "$scratch/setup.log")"
[ "$(installed_version)" = "installed $version" ] || fail "after the README's set-up, greet is $(installed_version)"
status=0
deadline chroot "$root" greet > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "greet: exit status $status (124: no end within 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "greet wrote: $(od -c "$scratch/out")"
page=$(in_root env MANPAGER=cat MANWIDTH=80 man greet 2>&1) || fail "man greet: $page"
grep -q 'Hello, World!' <<< "$page" || fail "man greet does not show the line: $page"
echo "the README's set-up installed greet $version from the signed repository; it printed the line; man read its page"

# 1.0.1: a package of the same executable, added beside 1.0.0 and signed
# again, as a release adds to a published repository.
next=$(awk -F. -v OFS=. '{ $NF = $NF + 1; print }' <<< "$version")
SOURCE_DATE_EPOCH=$(date +%s) python3 "$source_dir/release/deb.py" "$native" "$source_dir/man/greet.1" "$next" amd64 \
    "$scratch/greet_${next}_amd64.deb" "$scratch/stage"
publish --add "$scratch/greet_${next}_amd64.deb"
in_root apt-get update > "$scratch/update.log" 2>&1 || fail "apt-get update: $(cat "$scratch/update.log")"
in_root apt-get upgrade -y > "$scratch/upgrade.log" 2>&1 || fail "apt-get upgrade: $(cat "$scratch/upgrade.log")"
[ "$(installed_version)" = "installed $next" ] || fail "after apt-get upgrade, greet is $(installed_version)"
deadline chroot "$root" greet | cmp -s - "$scratch/expected" || fail "greet $next does not print the line"
in_root apt-get install -y --allow-downgrades "greet=$version" > "$scratch/downgrade.log" 2>&1 ||
    fail "apt-get install greet=$version: $(cat "$scratch/downgrade.log")"
[ "$(installed_version)" = "installed $version" ] ||
    fail "after apt-get install greet=$version, greet is $(installed_version)"
echo "apt-get upgrade brought $next; greet=$version is still installable"

in_root apt-get purge -y greet > "$scratch/purge.log" 2>&1 || fail "apt-get purge: $(cat "$scratch/purge.log")"
[ "$(installed_version)" = not-installed ] || fail "after apt-get purge, greet is $(installed_version)"
files_of_root > "$scratch/after"
left=$(diff "$scratch/before" "$scratch/after" || true)
[ -z "$left" ] || fail "apt-get purge left: $left"
left=$(cd "$root/var/lib/dpkg/info" && ls | { grep '^greet[.:]' || true; } | tr '\n' ' ')
[ -z "$left" ] || fail "dpkg still keeps: $left"
echo "apt-get purge left nothing"

# Every architecture's package, as apt lists and downloads it: all at once.
printf 'APT::Architectures { %s };\n' "$(printf '"%s"; ' "${architectures[@]}")" > "$root/etc/apt/apt.conf.d/90architectures"
in_root apt-get update > "$scratch/update.log" 2>&1 || fail "apt-get update: $(cat "$scratch/update.log")"
wanted=()
for debian in "${architectures[@]}"; do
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
rm -r "$root/etc/apt/apt.conf.d/90architectures" "$root/tmp/downloads"
echo "apt lists and downloads the package of ${#architectures[@]} architecture(s), each holding its platform's executable"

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
    rm -rf "$root/var/lib/apt/lists"
    mkdir -p "$root/var/lib/apt/lists/partial"
    # Nothing downloaded before stands in for what this case serves.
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

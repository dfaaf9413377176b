# The Debian source package as a packager meets it. A release made from a
# clone of the tree's commit (amd64 and arm64), its apt/ signed with a
# throwaway key by the release's own script and served over HTTP on
# 127.0.0.1; a Debian build machine's root, as `mmdebstrap --variant=buildd`
# makes it (build-essential and apt, Debian's archive in its sources),
# extracted from the cache Packaging.BuilddRoot fills, with no cmake. There,
# with the repository's key where the README's set-up puts it, the lines of
# docs/release.md, as printed: the source index, apt-get build-dep, which
# brings what Build-Depends names from Debian's archive, and apt-get source,
# from this project's repository; then dpkg-buildpackage, in a network
# namespace of its own, where nothing answers: it writes
# greet_VERSION_amd64.deb, which is the release's package byte for byte, its
# /usr/bin/greet the release's amd64 executable, and docs/release.md's
# sha256sum line says so from SHA256SUMS; installed, it prints the line. The
# same for arm64, cross-built by docs/release.md's lines for it: the
# release's package and executable. lintian reports nothing of the source
# package that apt-get source fetched but what its overrides explain, each
# with its reason. apt-get source refuses an orig tarball with one file
# changed, with its own message.
# Usage: apt_source.sh SOURCE_DIR VERSION CACHE
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source "$(dirname "$0")/readme.sh"
source "$(dirname "$0")/source_release.sh"
source_dir=$1
version=$2
# The release's executables are g++'s, which debian/rules and greet.spec build
# with (the checksum table's rows of Debian 12's g++), whatever compiler this
# build is configured with.
compiler=g++
cache=$3
need_tools mmdebstrap chroot unshare git g++ python3 curl lintian dpkg-source apt-ftparchive rpmbuild createrepo_c \
    aarch64-linux-gnu-g++
[ "$(id -u)" = 0 ] || unavailable "the source package is built in a chroot, which needs root"
unshare --net true 2> /dev/null || unavailable "no network namespace of its own here: $(unshare --net true 2>&1)"
root_name=buildd
source "$(dirname "$0")/apt_recipe.sh"
[ -s "$root_tar" ] || fail "no Debian root at $root_tar, which Packaging.BuilddRoot makes"
notes=$source_dir/docs/release.md
set_up=$(readme_block "$notes" 'Types: deb deb-src')
build=$(readme_block "$notes" 'dpkg-buildpackage -b -uc -us$')
cross_set_up=$(readme_block "$notes" 'add-architecture arm64')
cross_build=$(readme_block "$notes" 'dpkg-buildpackage .*-a arm64')
compare=$(grep -o '`sha256sum -c --ignore-missing SHA256SUMS`' "$notes" | sort -u | tr -d '`')
[ "$compare" = "sha256sum -c --ignore-missing SHA256SUMS" ] || fail "docs/release.md has no sha256sum -c line for the rebuilt package"

clone_source release
build_release release "amd64;arm64"
throwaway_key signer
www=$scratch/www
mkdir "$www"
cp -a "$release/apt" "$www/apt"
start_http_server "$www"
GNUPGHOME=$signer_home GREET_GPG_KEY=$signer_key timeout 60 \
    python3 "$source_dir/release/repositories.py" "$www" --url "$url" > /dev/null

root=$scratch/root
mkdir "$root"
tar -C "$root" -xf "$root_tar"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
! chroot "$root" sh -c 'command -v cmake' > /dev/null || fail "the build root has cmake before apt-get build-dep"
# The key, where the README's set-up puts it.
install -d -m 0755 "$root/etc/apt/keyrings"
cp "$www/apt/greet.gpg" "$root/etc/apt/keyrings/greet.gpg"
# The shell lines $2, in the root's /usr/src, with url set, within 600 s;
# their output in $scratch/$1.log. With --offline first, in a network
# namespace of its own, where not even loopback is up.
run() {
    local net=()
    if [ "$1" = --offline ]; then
        net=(unshare --net)
        shift
    fi
    timeout 600 "${net[@]}" chroot "$root" env -C /usr/src url="$url" sh -e -c "$2" < /dev/null > "$scratch/$1.log" 2>&1
}
# The namespace the builds run in reaches nothing: the repository's server
# on loopback, which the root reaches outside it, does not answer there.
connect="perl -MIO::Socket::INET -e 'exit(IO::Socket::INET->new(PeerAddr => \"${url#http://}\", Timeout => 3) ? 0 : 1)'"
run online "$connect" || fail "the root does not reach $url: $(cat "$scratch/online.log")"
! run --offline offline "$connect" || fail "the build's namespace reaches $url"
echo "the builds' network namespace reaches nothing: $url answers in the root, and not there"

run set-up "$set_up" || fail "docs/release.md's source set-up: $(tail -n 20 "$scratch/set-up.log")"
grep -qE "^Get:[0-9]+ ${url//./\\.}/apt stable/main greet $version-1 \(dsc\)" "$scratch/set-up.log" ||
    fail "apt-get source did not fetch greet $version-1 from $url/apt: $(cat "$scratch/set-up.log")"
for package in cmake python3; do
    grep -q "^Setting up $package " "$scratch/set-up.log" || fail "apt-get build-dep did not install $package"
done
echo "docs/release.md's set-up: apt-get build-dep installed $(grep -c '^Setting up ' "$scratch/set-up.log") package(s)" \
    "from Debian's archive; apt-get source fetched greet $version-1 from the signed repository"

# lintian, on the source package as apt-get source fetched it: no tag but
# the overridden ones, each shown with the comment that explains it.
lintian_of() {
    report=$(cd "$1" && timeout 120 lintian --fail-on none --show-overrides -I "greet_$version-1.dsc" 2>&1) ||
        fail "lintian: $report"
    tags=$(grep -E '^[EWI]: ' <<< "$report" || true)
    # lintian shows an override's comment as N: lines just before it, for
    # each tag it overrides.
    unexplained=$(awk '/^O: / && previous !~ /^N: / { print } { previous = $0 }' <<< "$report")
    overridden=$(grep -c '^O: ' <<< "$report" || true)
}
lintian_of "$root/usr/src"
[ -z "$tags" ] || fail "lintian reports, of the source package: $tags"
[ -z "$unexplained" ] && [ "$overridden" -gt 0 ] || fail "lintian shows overrides with no reason: $report"
echo "lintian: nothing of the source package but $overridden overridden tag(s), each with its reason"
# The check finds an override without its reason: the same source package,
# its overrides' comments taken away.
mkdir "$scratch/bare"
cp "$root/usr/src/greet_$version"[.-]* "$scratch/bare/"
(cd "$scratch/bare" && dpkg-source -x "greet_$version-1.dsc" tree && sed -i '/^#/d' tree/debian/source/lintian-overrides &&
    rm "greet_$version-1.dsc" "greet_$version-1.debian.tar.xz" && dpkg-source -b tree) > "$scratch/bare.log" 2>&1 ||
    fail "the source package without its overrides' comments: $(cat "$scratch/bare.log")"
lintian_of "$scratch/bare"
[ "$(wc -l <<< "$unexplained")" = "$overridden" ] || fail "the check finds not every override without a reason in: $report"
echo "without the overrides' comments, the check finds $(wc -l <<< "$unexplained") override(s) with no reason"

# The builds, each of the architecture's own lines, offline; each package is
# the release's.
built() {
    local debian=$1 platform=$2 package=greet_${version}_$1.deb
    cmp -s "$root/usr/src/$package" "$release/$package" || fail "$package is not the release's package"
    dpkg-deb --fsys-tarfile "$root/usr/src/$package" | tar -xOf - ./usr/bin/greet > "$scratch/greet-$debian"
    cmp -s "$scratch/greet-$debian" "$release/greet-$version-$platform" ||
        fail "$package's /usr/bin/greet is not the release's greet-$version-$platform"
}
run --offline build "$build" || fail "docs/release.md's build: $(tail -n 20 "$scratch/build.log")"
built amd64 amd64
cp "$release/SHA256SUMS" "$root/usr/src/SHA256SUMS"
run compare "$compare" || fail "$compare: $(cat "$scratch/compare.log")"
grep -qx "greet_${version}_amd64.deb: OK" "$scratch/compare.log" || fail "$compare said: $(cat "$scratch/compare.log")"
run install "dpkg -i greet_${version}_amd64.deb" || fail "dpkg -i: $(cat "$scratch/install.log")"
status=0
deadline chroot "$root" greet > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "greet: exit status $status (124: no end within 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "greet wrote: $(od -c "$scratch/out")"
echo "dpkg-buildpackage, offline: greet_${version}_amd64.deb is the release's package, its /usr/bin/greet the" \
    "release's executable; $compare says greet_${version}_amd64.deb: OK; installed, it prints the line"

run cross-set-up "$cross_set_up" || fail "docs/release.md's arm64 set-up: $(tail -n 20 "$scratch/cross-set-up.log")"
grep -q "^Setting up g++-aarch64-linux-gnu " "$scratch/cross-set-up.log" ||
    fail "apt-get build-dep -a arm64 did not install the cross compiler: $(cat "$scratch/cross-set-up.log")"
run --offline cross-build "$cross_build" || fail "docs/release.md's arm64 build: $(tail -n 20 "$scratch/cross-build.log")"
built arm64 arm64
echo "dpkg-buildpackage -a arm64, offline: greet_${version}_arm64.deb is the release's package and executable"

# An orig tarball with one file changed, where the signed indexes name the
# release's: apt-get source refuses it.
changed=$www/changed/apt
mkdir -p "$www/changed"
cp -a "$www/apt" "$changed"
mkdir "$scratch/repack"
tar -C "$scratch/repack" -xzf "$release/greet-$version.tar.gz"
printf '\n' >> "$scratch/repack/greet-$version/README.md"
SOURCE_DATE_EPOCH=$(date +%s) python3 "$clone/release/source.py" "$scratch/repack/greet-$version" "$version" \
    "$changed/pool/main/g/greet/greet_$version.orig.tar.gz"
sed -i "s|^URIs: .*|URIs: $url/changed/apt|" "$root/etc/apt/sources.list.d/greet.sources"
mkdir "$root/usr/src/changed"
status=0
run refused "cd changed && apt-get update && apt-get source greet" || status=$?
[ "$status" != 0 ] || fail "apt-get source accepts a changed orig tarball: $(cat "$scratch/refused.log")"
# apt checks the size first, and then the sums.
message="^E: Failed to fetch ${url//./\\.}/changed/apt/pool/main/g/greet/greet_${version//./\\.}\.orig\.tar\.gz  "
message+="(File has unexpected size|Hash Sum mismatch)"
grep -qE "$message" "$scratch/refused.log" || fail "apt-get source said: $(cat "$scratch/refused.log")"
echo "an orig tarball with README.md changed: apt-get source refused: $(grep -m 1 -E "$message" "$scratch/refused.log")"

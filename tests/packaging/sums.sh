# SHA256SUMS lists every other file of the release, those in its folders
# too, as sha256sum -c --strict reads it, and a file changed by one byte
# fails the check; it leaves out only its signature and the minisign key
# with its GnuPG signature, which it cannot vouch for. The release is signed
# in one build by a throwaway GnuPG key (GREET_GPG_KEY) and a throwaway
# minisign key (GREET_SIGNING_KEY): the list names the GnuPG signatures of
# that build, the release folder holds the minisign key, greet.pub, and the
# minisign line of docs/install.md, run there as printed, accepts the list's signature,
# and rejects it once the list changes; the release's executable is the
# build's.
# The release is made here, natively only, in a build folder of its own, so
# that the keys never touch the build folder the other tests read.
# Usage: sums.sh SOURCE_DIR CXX_COMPILER VERSION
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source_dir=$1
compiler=$2
version=$3
command -v python3 > /dev/null || unavailable "python3 is not installed"
command -v dpkg-deb > /dev/null || unavailable "dpkg-deb is not installed"
command -v minisign > /dev/null || unavailable "minisign is not installed"
command -v rpmbuild > /dev/null || unavailable "rpmbuild is not installed, which the release needs"
command -v rpmsign > /dev/null || unavailable "rpmsign is not installed, which the signed release needs"
command -v createrepo_c > /dev/null || unavailable "createrepo_c is not installed, which the release needs"
command -v apt-ftparchive > /dev/null || unavailable "apt-ftparchive is not installed, which the release needs"
export HOME=$scratch/home
mkdir "$HOME"
throwaway_key signer

# docs/install.md's check of the list, as printed.
readme_check=$(grep -o '`minisign -V [^`]*`' "$source_dir/docs/install.md" | tr -d '`')
[ "$(wc -l <<< "$readme_check")" = 1 ] && [ -n "$readme_check" ] ||
    fail "docs/install.md has not one minisign -V line: $readme_check"

timeout 10 minisign -G -W -p "$scratch/key.pub" -s "$scratch/key" < /dev/null > /dev/null
timeout 60 cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_CXX_COMPILER="$compiler" -DGREET_PLATFORMS=amd64 \
      -DGREET_TESTS=OFF -DGREET_BENCH=OFF > /dev/null
GNUPGHOME=$signer_home GREET_GPG_KEY=$signer_key GREET_SIGNING_KEY=$scratch/key timeout 120 \
    cmake --build "$scratch/build" --target dist < /dev/null > "$scratch/dist.log" 2>&1 ||
    fail "the dist target: $(cat "$scratch/dist.log")"
dist=$scratch/build/dist
for file in SHA256SUMS.minisig greet.pub greet.pub.asc; do
    [ -e "$dist/$file" ] || fail "no $file beside SHA256SUMS"
done
cmp -s "$dist/greet-$version-amd64" "$scratch/build/greet" ||
    fail "the release's executable is not the build's"

# Every file but the list, its signature and the minisign key with its own
# is listed, once, those of the repositories (apt/, rpm/) by their paths in
# the folder, their GnuPG signatures among them.
listed=$(cut -d' ' -f3 "$dist/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
present=$(cd "$dist" && find . -type f | sed 's|^\./||' |
    grep -vx 'SHA256SUMS\|SHA256SUMS\.minisig\|greet\.pub\|greet\.pub\.asc' | LC_ALL=C sort | tr '\n' ' ')
for folder in apt/dists/stable apt/pool rpm/packages rpm/repodata; do
    grep -q " $folder/" "$dist/SHA256SUMS" || fail "SHA256SUMS lists nothing in $folder/"
done
for signature in apt/dists/stable/InRelease apt/dists/stable/Release.gpg rpm/repodata/repomd.xml.asc; do
    grep -qx "[0-9a-f]\{64\}  $signature" "$dist/SHA256SUMS" || fail "SHA256SUMS does not list $signature"
done
[ "$listed" = "$present" ] || fail "SHA256SUMS lists $listed; the folder holds $present"
(cd "$dist" && sha256sum -c --strict --quiet SHA256SUMS) || fail "sha256sum -c rejects the release"
cmp -s "$dist/greet.pub" "$scratch/key.pub" || fail "greet.pub is not the signing key's public key"
(cd "$dist" && timeout 10 bash -euo pipefail -c "$readme_check") > "$scratch/minisign.log" 2>&1 ||
    fail "docs/install.md's $readme_check, in the release folder: $(cat "$scratch/minisign.log")"
echo "SHA256SUMS lists every file, the GnuPG signatures too, and verifies;" \
    "docs/install.md's $readme_check accepts its signature"

# One byte changed, in the middle of a file: in each file of the release,
# the check fails; in the list, the signature fails.
for name in $present; do
    cp -a "$dist" "$scratch/changed"
    flip "$scratch/changed/$name"
    if (cd "$scratch/changed" && sha256sum -c --strict --quiet SHA256SUMS > /dev/null 2>&1); then
        fail "sha256sum -c accepts $name with one byte changed"
    fi
    rm -rf "$scratch/changed"
done
echo "sha256sum -c rejects each file with one byte changed"
flip "$dist/SHA256SUMS"
if (cd "$dist" && timeout 10 bash -euo pipefail -c "$readme_check") > /dev/null 2>&1; then
    fail "docs/install.md's $readme_check accepts the signature of a changed SHA256SUMS"
fi
echo "docs/install.md's minisign line rejects the signature once SHA256SUMS changes by one byte"

# SHA256SUMS lists every other file of the release, those in its folders
# too, as sha256sum -c --strict reads it, and a file changed by one byte
# fails the check. With a throwaway
# minisign key named by GREET_SIGNING_KEY, the dist target signs the list,
# and minisign accepts the signature, and rejects it once the list changes;
# the release's executable is the build's.
# The release is made here, natively only, in a build folder of its own, so
# that the key never touches the build folder the other tests read.
# Usage: sums.sh SOURCE_DIR CXX_COMPILER VERSION
source "$(dirname "$0")/common.sh"
source_dir=$1
compiler=$2
version=$3
command -v python3 > /dev/null || unavailable "python3 is not installed"
command -v dpkg-deb > /dev/null || unavailable "dpkg-deb is not installed"
command -v minisign > /dev/null || unavailable "minisign is not installed"
command -v rpmbuild > /dev/null || unavailable "rpmbuild is not installed, which the release needs"
command -v createrepo_c > /dev/null || unavailable "createrepo_c is not installed, which the release needs"
command -v apt-ftparchive > /dev/null || unavailable "apt-ftparchive is not installed, which the release needs"

timeout 10 minisign -G -W -p "$scratch/key.pub" -s "$scratch/key" < /dev/null > /dev/null
timeout 60 cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_CXX_COMPILER="$compiler" -DGREET_PLATFORMS=amd64 \
      -DGREET_TESTS=OFF -DGREET_BENCH=OFF > /dev/null
GREET_SIGNING_KEY=$scratch/key GREET_GPG_KEY='' timeout 120 cmake --build "$scratch/build" --target dist \
    < /dev/null > /dev/null
dist=$scratch/build/dist
[ -e "$dist/SHA256SUMS.minisig" ] || fail "no SHA256SUMS.minisig beside SHA256SUMS"
cmp -s "$dist/greet-$version-amd64" "$scratch/build/greet" ||
    fail "the release's executable is not the build's"

# Every file but the list and its signature is listed, once, those of the
# repositories (apt/, rpm/) by their paths in the folder.
listed=$(cut -d' ' -f3 "$dist/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
present=$(cd "$dist" && find . -type f | sed 's|^\./||' | grep -vx 'SHA256SUMS\|SHA256SUMS.minisig' | LC_ALL=C sort |
    tr '\n' ' ')
for folder in apt/dists/stable apt/pool rpm/packages rpm/repodata; do
    grep -q " $folder/" "$dist/SHA256SUMS" || fail "SHA256SUMS lists nothing in $folder/"
done
[ "$listed" = "$present" ] || fail "SHA256SUMS lists $listed; the folder holds $present"
(cd "$dist" && sha256sum -c --strict --quiet SHA256SUMS) || fail "sha256sum -c rejects the release"
timeout 10 minisign -V -q -p "$scratch/key.pub" -m "$dist/SHA256SUMS" || fail "minisign rejects the signature"
echo "SHA256SUMS lists every file and verifies; minisign accepts its signature"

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
if timeout 10 minisign -V -q -p "$scratch/key.pub" -m "$dist/SHA256SUMS" 2> /dev/null; then
    fail "minisign accepts the signature of a changed SHA256SUMS"
fi
echo "minisign rejects the signature once SHA256SUMS changes by one byte"

# The release signed with a GnuPG key (GREET_GPG_KEY, a throwaway key here)
# and without one, each made natively in a build folder of its own, so that
# the key never touches the build folder the other tests read. Without a
# key, the repositories are made, with no signature and no key in them.
# With one, InRelease and Release.gpg verify against the published keyring
# apt/greet.gpg, repomd.xml.asc against RPM-GPG-KEY-greet, and each RPM
# package carries a signature that rpm checks against that key; and that is
# all that differs (signatures_only.py).
# Usage: signed.sh SOURCE_DIR CXX_COMPILER
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source_dir=$1
compiler=$2
for tool in python3 dpkg-deb apt-ftparchive rpmbuild rpmsign createrepo_c gpg gpgv rpm; do
    command -v "$tool" > /dev/null || unavailable "$tool is not installed"
done
export HOME=$scratch/home
mkdir "$HOME"
throwaway_key signer

release() {
    timeout 60 cmake -S "$source_dir" -B "$scratch/$1" -DCMAKE_CXX_COMPILER="$compiler" -DGREET_PLATFORMS=amd64 \
        -DGREET_TESTS=OFF -DGREET_BENCH=OFF > /dev/null
    GREET_SIGNING_KEY='' timeout 300 cmake --build "$scratch/$1" --target dist < /dev/null > "$scratch/$1.log" 2>&1 ||
        fail "the dist target: $(cat "$scratch/$1.log")"
}
GNUPGHOME='' GREET_GPG_KEY='' release keyless
GNUPGHOME=$signer_home GREET_GPG_KEY=$signer_key release keyed
keyless=$scratch/keyless/dist
keyed=$scratch/keyed/dist

for unsigned in apt/dists/stable/InRelease apt/dists/stable/Release.gpg apt/greet.gpg rpm/repodata/repomd.xml.asc \
    rpm/RPM-GPG-KEY-greet; do
    [ ! -e "$keyless/$unsigned" ] || fail "the release made without a key has $unsigned"
done
[ -s "$keyless/apt/dists/stable/Release" ] && [ -s "$keyless/rpm/repodata/repomd.xml" ] ||
    fail "the release made without a key has no repositories"
echo "without a key: the repositories, with no signature and no key"

gpgv --keyring "$keyed/apt/greet.gpg" "$keyed/apt/dists/stable/InRelease" 2> "$scratch/gpgv.log" ||
    fail "gpgv rejects InRelease: $(cat "$scratch/gpgv.log")"
gpgv --keyring "$keyed/apt/greet.gpg" "$keyed/apt/dists/stable/Release.gpg" "$keyed/apt/dists/stable/Release" \
    2> "$scratch/gpgv.log" || fail "gpgv rejects Release.gpg: $(cat "$scratch/gpgv.log")"
gpg --dearmor < "$keyed/rpm/RPM-GPG-KEY-greet" > "$scratch/rpm-key.gpg"
gpgv --keyring "$scratch/rpm-key.gpg" "$keyed/rpm/repodata/repomd.xml.asc" "$keyed/rpm/repodata/repomd.xml" \
    2> "$scratch/gpgv.log" || fail "gpgv rejects repomd.xml.asc: $(cat "$scratch/gpgv.log")"
cmp -s "$keyed/rpm/RPM-GPG-KEY-greet" "$keyed/rpm/repodata/repomd.xml.key" ||
    fail "repomd.xml.key is not RPM-GPG-KEY-greet"
rpm --dbpath "$scratch/rpmdb" --initdb
rpm --dbpath "$scratch/rpmdb" --import "$keyed/rpm/RPM-GPG-KEY-greet"
for package in "$keyed"/rpm/packages/*.rpm; do
    # rpm -K passes a package that has no signature: the signature is looked for.
    checked=$(rpm --dbpath "$scratch/rpmdb" -Kv "$package" 2>&1) || fail "rpm -K: $checked"
    grep -qiE "^ *Header V4 [A-Za-z]+/SHA512 Signature, key ID ${signer_key: -8}: OK$" <<< "$checked" ||
        fail "$(basename "$package") has no signature by the key: $checked"
done
echo "with a key: InRelease, Release.gpg and repomd.xml.asc verify against the published keys; every RPM package is signed"

python3 "$(dirname "$0")/signatures_only.py" "$keyless" "$keyed"

# The check itself fails where something but a signature differs: a byte of
# a package's payload, or of a file that holds no checksum (each the byte 100
# from the file's end, which in a package lies past its header and signature).
for changed in "rpm/packages/$(basename "$(ls "$keyed"/rpm/packages/*.rpm | head -n 1)")" rpm/greet.repo; do
    rm -rf "$scratch/changed"
    cp -a "$keyed" "$scratch/changed"
    flip "$scratch/changed/$changed" -100
    if python3 "$(dirname "$0")/signatures_only.py" "$keyless" "$scratch/changed" > "$scratch/check.log" 2>&1; then
        fail "signatures_only.py accepts a keyed release whose $changed has one byte changed"
    fi
    grep -q '^FAIL: ' "$scratch/check.log" || fail "signatures_only.py ended otherwise: $(cat "$scratch/check.log")"
    echo "one byte changed in $changed: $(grep '^FAIL: ' "$scratch/check.log")"
done

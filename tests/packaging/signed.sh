# The release signed by its two keys in one build, by docs/release.md's
# signing command as printed (with throwaway keys: a GnuPG key that has the
# user ID the command names, and a minisign key where it names one), and the
# same release made without keys, each natively in a build folder of its
# own, so that the keys never touch the build folder the other tests read.
# Without keys, the repositories are made, with no signature and no key in
# them. Signed, InRelease and Release.gpg verify against the published
# keyring apt/greet.gpg, repomd.xml.asc against RPM-GPG-KEY-greet, each RPM
# package carries a signature that rpm checks against that key,
# SHA256SUMS.minisig verifies by the published greet.pub, which is the
# signing key's, and greet.pub.asc by the GnuPG key; and that is all that
# differs (signatures_only.py), which fails for a release that lacks any of
# them. Given one key alone, the dist target stops, and the signed release
# stays as it was.
# Usage: signed.sh SOURCE_DIR CXX_COMPILER
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source_dir=$1
compiler=$2
need_tools python3 dpkg-deb apt-ftparchive rpmbuild rpmsign createrepo_c gpg gpgv rpm minisign
export HOME=$scratch/home
mkdir "$HOME"
# No key reaches a build from the environment but those the build is given.
unset GREET_GPG_KEY GREET_SIGNING_KEY GNUPGHOME

configure() {
    timeout 60 cmake -S "$source_dir" -B "$scratch/$1" -DCMAKE_CXX_COMPILER="$compiler" -DGREET_PLATFORMS=amd64 \
        -DGREET_TESTS=OFF -DGREET_BENCH=OFF > /dev/null
}
configure keyless
timeout 300 cmake --build "$scratch/keyless" --target dist < /dev/null > "$scratch/keyless.log" 2>&1 ||
    fail "the dist target: $(cat "$scratch/keyless.log")"

# docs/release.md's signing command: the one block of it that runs the dist
# target with a GnuPG key. It is run as printed, in a folder whose build/ is
# a build folder of this test, with keys where it names them.
notes=$source_dir/docs/release.md
signing_command=$(awk '
    /^```sh$/ { inside = 1; block = ""; next }
    /^```$/ && inside {
        inside = 0
        if (block ~ /GREET_GPG_KEY=/ && block ~ /--target dist/) { found++; command = block }
        next
    }
    inside { block = block $0 "\n" }
    END { if (found != 1) exit 1; printf "%s", command }' "$notes") ||
    fail "docs/release.md has not one block that runs the dist target with GREET_GPG_KEY"
user_id=$(sed -n "s/^gpg --quick-generate-key '\([^']*\)'.*/\1/p" "$notes")
[ -n "$user_id" ] || fail "docs/release.md makes no GnuPG key by gpg --quick-generate-key"
throwaway_key signer
gpg --homedir "$signer_home" --batch --quiet --quick-add-uid "$signer_key" "$user_id"
mkdir -m 0700 "$HOME/.minisign"
timeout 10 minisign -G -W -p "$scratch/minisign.pub" -s "$HOME/.minisign/greet.key" < /dev/null > /dev/null
configure keyed
mkdir "$scratch/work"
ln -s "$scratch/keyed" "$scratch/work/build"
(cd "$scratch/work" && GNUPGHOME=$signer_home timeout 300 bash -euo pipefail -c "$signing_command") \
    < /dev/null > "$scratch/keyed.log" 2>&1 || fail "docs/release.md's signing command: $(cat "$scratch/keyed.log")"
echo "docs/release.md's signing command, as printed: $(grep -m 1 ' listed in SHA256SUMS; ' "$scratch/keyed.log")"
keyless=$scratch/keyless/dist
keyed=$scratch/keyed/dist

for unsigned in apt/dists/stable/InRelease apt/dists/stable/Release.gpg apt/greet.gpg rpm/repodata/repomd.xml.asc \
    rpm/RPM-GPG-KEY-greet SHA256SUMS.minisig greet.pub greet.pub.asc; do
    [ ! -e "$keyless/$unsigned" ] || fail "the release made without a key has $unsigned"
done
[ -s "$keyless/apt/dists/stable/Release" ] && [ -s "$keyless/rpm/repodata/repomd.xml" ] ||
    fail "the release made without a key has no repositories"
echo "without keys: the repositories, with no signature and no key, and SHA256SUMS unsigned"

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
cmp -s "$keyed/greet.pub" "$scratch/minisign.pub" || fail "greet.pub is not the signing key's public key"
timeout 10 minisign -V -q -p "$keyed/greet.pub" -m "$keyed/SHA256SUMS" ||
    fail "minisign rejects SHA256SUMS.minisig by the published greet.pub"
gpgv --keyring "$keyed/apt/greet.gpg" "$keyed/greet.pub.asc" "$keyed/greet.pub" 2> "$scratch/gpgv.log" ||
    fail "gpgv rejects greet.pub.asc: $(cat "$scratch/gpgv.log")"
echo "signed: InRelease, Release.gpg and repomd.xml.asc verify against the published keys;" \
    "every RPM package is signed;" \
    "SHA256SUMS.minisig verifies by greet.pub, the signing key's, and greet.pub.asc by the GnuPG key"

python3 "$(dirname "$0")/signatures_only.py" "$keyless" "$keyed"

# The check itself fails where something but a signature differs: a byte of
# a package's payload, or of a file that holds no checksum (each the byte 100
# from the file's end, which in a package lies past its header and signature);
# and where a signature is missing, minisign's or GnuPG's.
first_package=rpm/packages/$(basename "$(ls "$keyed"/rpm/packages/*.rpm | head -n 1)")
for case in "flip $first_package" "flip rpm/greet.repo" "remove SHA256SUMS.minisig" \
    "remove apt/dists/stable/InRelease"; do
    read -r change path <<< "$case"
    rm -rf "$scratch/changed"
    cp -a "$keyed" "$scratch/changed"
    if [ "$change" = flip ]; then
        flip "$scratch/changed/$path" -100
    else
        rm "$scratch/changed/$path"
    fi
    if python3 "$(dirname "$0")/signatures_only.py" "$keyless" "$scratch/changed" > "$scratch/check.log" 2>&1; then
        fail "signatures_only.py accepts a keyed release whose $path is changed ($change)"
    fi
    grep -q '^FAIL: ' "$scratch/check.log" || fail "signatures_only.py ended otherwise: $(cat "$scratch/check.log")"
    echo "$case: $(grep '^FAIL: ' "$scratch/check.log")"
done

# The dist target given one of the two keys: it stops before it writes, and
# the release signed by both is as it was, every signature in it.
before=$(cd "$keyed" && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
for given in "GREET_GPG_KEY=$signer_key" "GREET_SIGNING_KEY=$HOME/.minisign/greet.key"; do
    name=${given%%=*}
    if env "$given" GNUPGHOME="$signer_home" timeout 120 cmake --build "$scratch/keyed" --target dist < /dev/null \
        > "$scratch/one.log" 2>&1; then
        fail "the dist target makes a release signed by $name alone"
    fi
    said=$(grep -o "$name is set, but [A-Z_]* is not" "$scratch/one.log") ||
        fail "the dist target given $name alone ended otherwise: $(cat "$scratch/one.log")"
    [ "$(cd "$keyed" && find . -type f -exec sha256sum {} + | LC_ALL=C sort)" = "$before" ] ||
        fail "the dist target given $name alone changed the signed release"
    echo "$name alone: the dist target stops ($said), and the signed release is as it was"
done

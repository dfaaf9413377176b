# What the tests of the release's packages under their package managers
# share (apt.sh, dnf.sh, zypper.sh, rpm.sh), sourced first by each with its
# own arguments, which start SOURCE_DIR BUILD_DIR VERSION. It brings
# common.sh, daemons.sh and repository.sh, and sets source_dir, build,
# version and www, the folder the test serves or signs the release's copy in.
#
#   need_root REASON            skips where the test is not run by root
#   read_platforms ROW...       reads each configured platform, given as
#                               NAME|ARCH|BINARY, where ARCH is its Debian or
#                               rpm architecture or empty: sets arches and
#                               binaries, of those that have one, and native,
#                               amd64's executable where amd64 has one
#   private_home                HOME a new folder of the test's own, where
#                               Debian's rpm keeps its database
#   release_copy FOLDER [INTO]  copies the release's FOLDER (apt or rpm) into
#                               www, or into the folder INTO of www
#   publish FOLDER [OPTION...]  signs FOLDER, a folder of www served at url,
#                               with the key signer (throwaway_key) as a
#                               signed release does, by the release's script
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/daemons.sh"
source "$(dirname "${BASH_SOURCE[0]}")/repository.sh"
source_dir=$1
build=$2
version=$3
www=$scratch/www
mkdir "$www"

need_root() {
    [ "$(id -u)" = 0 ] || unavailable "$1"
}

read_platforms() {
    local platform name arch binary
    arches=()
    binaries=()
    native=
    for platform in "$@"; do
        IFS='|' read -r name arch binary <<< "$platform"
        [ -n "$arch" ] || continue
        arches+=("$arch")
        binaries+=("$binary")
        [ "$name" = amd64 ] && native=$binary
    done
    return 0
}

private_home() {
    export HOME=$scratch/home
    mkdir "$HOME"
}

release_copy() {
    mkdir -p "$www/${2:-.}"
    cp -a "$build/dist/$1" "$www/${2:-.}/$1"
}

publish() {
    local folder=$1
    shift
    GNUPGHOME=$signer_home GREET_GPG_KEY=$signer_key timeout 120 \
        python3 "$source_dir/release/repositories.py" "$folder" --url "$url${folder#"$www"}" "$@" \
        > /dev/null
}

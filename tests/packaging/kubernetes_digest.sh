# The digest that the Kubernetes manifests name their image by is the index
# of every platform: the one docs/release.md publishes for all the platforms
# of platforms/, and, in a build of every platform from the executables
# docs/release.md publishes, at the release's time, the one this build's
# image target wrote, which is what a user who builds and pushes the image
# gets. A build of fewer platforms, or of other executables, makes another
# image, whose index is not compared. The comparison is proven on a copy of
# the Pod whose digest differs in one bit, which it must reject.
# Usage: kubernetes_digest.sh SOURCE_DIR BUILD_DIR DEFAULT_EPOCH ALL_PLATFORMS NAME|BINARY|...
# (ALL_PLATFORMS: every platform of platforms/, in the records' order, ;-separated)
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/published.sh"
source_dir=$1
build=$2
default_epoch=$3
IFS=';' read -r -a every <<< "$4"
shift 4
notes=$source_dir/docs/release.md
manifests=("$source_dir/deploy/kubernetes/greet-pod.yaml" "$source_dir/deploy/kubernetes/greet-job.yaml")
epoch=${SOURCE_DATE_EPOCH:-$default_epoch}
command -v python3 > /dev/null || unavailable "python3 is not installed"

# Fails unless each FILE has one image line, naming the image by DIGEST,
# which WHAT is.
names_digest() {
    local digest=$1 what=$2 file named
    shift 2
    for file in "$@"; do
        [ "$(grep -c '^ *image:' "$file")" = 1 ] || fail "${file##*/} has not one image line"
        named=$(sed -n 's/^ *image: *[^ @]*@\(sha256:[0-9a-f]\{64\}\) *$/\1/p' "$file")
        [ "$named" = "$digest" ] || fail "${file##*/} names ${named:-no digest}; $what is $digest"
    done
}

published=$(published_index "$notes" "${every[@]}")
[ -n "$published" ] || fail "docs/release.md publishes no index of every platform (${every[*]})"
names_digest "$published" "docs/release.md's index of every platform" "${manifests[@]}"
echo "the Pod and the Job name $published, docs/release.md's index of every platform"

configured_platforms "$notes" "$@"
if [ "${names[*]}" != "${every[*]}" ]; then
    echo "this build is of ${#names[@]} of the ${#every[@]} platforms: its index, another image's, is not compared"
elif [ "$published_binaries" = 0 ] || [ "$epoch" != "$default_epoch" ]; then
    echo "not every executable is one docs/release.md publishes, or SOURCE_DATE_EPOCH is another: this build's index is not compared"
else
    built=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["manifests"][0]["digest"])' \
        "$build/image/index.json")
    names_digest "$built" "this build's index of every platform" "${manifests[@]}"
    echo "the Pod and the Job name $built, this build's index of every platform"
fi

# One bit changed in the Pod's digest, its last hex digit: caught, and named.
changed=${published%?}$(printf '%x' $((0x${published: -1} ^ 1)))
sed "s/$published/$changed/" "${manifests[0]}" > "$scratch/greet-pod.yaml"
if (names_digest "$published" "docs/release.md's index of every platform" "$scratch/greet-pod.yaml") \
    2> "$scratch/err"; then
    fail "a Pod that names $changed passes for $published"
fi
grep -qxF "FAIL: greet-pod.yaml names $changed; docs/release.md's index of every platform is $published" \
    "$scratch/err" || fail "a Pod that names $changed is rejected for another reason: $(cat "$scratch/err")"
echo "a Pod whose digest differs in one bit is rejected"

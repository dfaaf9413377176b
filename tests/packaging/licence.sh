# Every file of the tree carries licence information that reuse accepts:
# LICENSE and LICENSES/ name the MIT licence, .reuse/dep5 gives it to every
# file.
# Usage: licence.sh SOURCE_DIR
source "$(dirname "$0")/common.sh"
source_dir=$1
command -v reuse > /dev/null || unavailable "reuse is not installed"
grep -q '^MIT License$' "$source_dir/LICENSE" || fail "LICENSE is not the MIT licence"
grep -q 'Copyright (c) .* the greet authors' "$source_dir/LICENSE" || fail "LICENSE names another copyright holder"
report=$(timeout 60 reuse --root "$source_dir" lint 2>&1) || fail "reuse lint: $report"
echo "reuse lint: every file has its copyright and licence"

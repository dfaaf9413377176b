# The manual page renders without a single warning from groff and from
# mandoc's linter, has the sections a reader expects, and names the
# project's version in its title line.
# Usage: manual.sh SOURCE_DIR VERSION
source "$(dirname "$0")/common.sh"
page=$1/man/greet.1
version=$2

# .TH GREET 1 DATE "greet VERSION" "User Commands": the fourth word, the source.
source_line=$(awk '$1 == ".TH" { print; exit }' "$page")
[[ $source_line == *" \"greet $version\" "* ]] ||
    fail "the page's title line names another version than $version: $source_line"

command -v groff > /dev/null || unavailable "groff is not installed"
warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"

rendered=$(groff -man -Tutf8 -P-c "$page" 2> /dev/null | sed 's/.\x08//g')
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" ENVIRONMENT EXAMPLES "SEE ALSO"; do
    grep -qx "$section" <<< "$rendered" || fail "no $section section"
done
grep -q 'Hello, World!' <<< "$rendered" || fail "the page does not show the line"

command -v mandoc > /dev/null || unavailable "mandoc is not installed"
lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "mandoc: $lint"
[ -z "$lint" ] || fail "mandoc warns: $lint"
echo "groff and mandoc: no warnings"

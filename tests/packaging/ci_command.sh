# .ci/run runs the README's test command word for word: its
# readme_test_command, which it runs, is the README's sh block that starts
# with `bash setup.sh LEVEL ` (test: the test command; build, the first
# command, is for the fixture that must fail).
# Usage: ci_command.sh SOURCE_DIR LEVEL
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/readme.sh"
source_dir=$1
level=$2
readme=$(readme_block "$source_dir/README.md" "^bash setup[.]sh $level ")
ci=$(sed -n "s/^readme_test_command='\(.*\)'\$/\1/p" "$source_dir/.ci/run")
[ -n "$ci" ] || fail ".ci/run sets no readme_test_command='...' on a line of its own"
# shellcheck disable=SC2016 # the words of .ci/run, as they stand there
grep -qF 'bash -c "$readme_test_command"' "$source_dir/.ci/run" || fail ".ci/run does not run its readme_test_command"
[ "$ci" = "$readme" ] || fail ".ci/run runs [$ci], where README.md prints [$readme]"
echo ".ci/run runs the README's command: $readme"

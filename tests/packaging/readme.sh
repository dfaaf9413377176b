# The README's commands as it prints them, for the tests that run or compare
# them, after common.sh.
#   readme_block README PATTERN   prints the text of the one sh block of
#                                 README that PATTERN (an awk regex)
#                                 matches; fails where none does, or more

readme_block() {
    local blocks
    mapfile -d '' blocks < <(awk -v pattern="$2" '
        /^```sh$/ { block = ""; inside = 1; next }
        /^```$/ { if (inside && block ~ pattern) printf "%s%c", block, 0; inside = 0; next }
        inside { block = block $0 "\n" }' "$1")
    [ ${#blocks[@]} = 1 ] || fail "$1 has ${#blocks[@]} sh blocks that match /$2/, where one is wanted"
    printf '%s' "${blocks[0]}"
}

# The documents' commands as they print them, for the tests that run or
# compare them, after common.sh.
#   readme_block FILE ERE   prints, as printed, the one sh block of the
#                           Markdown FILE that has a line matching ERE (an
#                           awk regex); fails where none has, or more do

readme_block() {
    local blocks
    mapfile -d '' blocks < <(awk -v pattern="$2" '
        /^```sh$/ { block = ""; found = 0; inside = 1; next }
        /^```$/ { if (inside && found) printf "%s%c", block, 0; inside = 0; next }
        inside { block = block $0 "\n"; if ($0 ~ pattern) found = 1 }' "$1")
    [ ${#blocks[@]} = 1 ] ||
        fail "$1 has ${#blocks[@]} sh blocks with a line that matches /$2/, where one is wanted"
    printf '%s' "${blocks[0]}"
}

# shellcheck shell=bash
# Reads a record, in the subset of TOML that README.md beside this file
# describes, with bash alone (setup.sh runs where nothing else may be
# installed yet): full-line # comments, blank lines, key = "value", and
# key = """value \ with lines ending in a backslash, the last in """. The
# only escapes are \\, \" and \n.

# read_record FILE: the fields of FILE into the associative array record,
# by name; a field the record leaves out is not there. Any other line, or a
# key given twice, stops with the file and line named.
declare -A record
read_record() {
    local file=$1 line key='' value body number=0
    local one='^([a-z][a-z0-9_]*) = "(.*)"$' first='^([a-z][a-z0-9_]*) = """(.*)$'
    local escapes='^([^\"]|\\[\"n])*$'
    record=()
    if [ ! -f "$file" ]; then
        echo "there is no record $file" >&2
        return 1
    fi
    while IFS= read -r line || [ -n "$line" ]; do
        number=$((number + 1))
        if [ -n "$key" ]; then
            # A continuation: its leading blanks go, as TOML takes them.
            body=${line#"${line%%[! $'\t']*}"}
        elif [[ -z ${line//[ $'\t']/} || $line =~ ^[\ $'\t']*# ]]; then
            continue
        elif [[ $line =~ $first ]]; then
            key=${BASH_REMATCH[1]} body=${BASH_REMATCH[2]} value=''
        elif [[ $line =~ $one ]]; then
            key=${BASH_REMATCH[1]} body=${BASH_REMATCH[2]}'"""' value=''
        else
            echo "$file:$number: not a comment, a blank line or key = \"value\"" >&2
            return 1
        fi
        local closed=1
        if [[ $body == *'"""' ]]; then
            body=${body%'"""'}
        elif [[ $body == *\\ ]]; then
            body=${body%\\} closed=0
        else
            echo "$file:$number: a value's line ends in neither \" nor \"\"\" nor \\" >&2
            return 1
        fi
        if ! [[ $body =~ $escapes ]]; then
            printf '%s:%s: a value holds a " or an escape other than \\\\, \\" and \\n\n' \
                "$file" "$number" >&2
            return 1
        fi
        value+=$body
        ((closed)) || continue
        if [ -n "${record[$key]+set}" ]; then
            echo "$file:$number: $key is given twice" >&2
            return 1
        fi
        # \\ first, through a byte no record holds, so that \\n stays \ and n.
        value=${value//\\\\/$'\x01'}
        value=${value//\\\"/\"}
        value=${value//\\n/$'\n'}
        record[$key]=${value//$'\x01'/\\}
        key=''
    done < "$file"
    if [ -n "$key" ]; then
        echo "$file: the value of $key has no closing \"\"\"" >&2
        return 1
    fi
}

# The folder of the platforms' records: this file's own.
platforms_folder=${BASH_SOURCE[0]%/*}
[ "$platforms_folder" != "${BASH_SOURCE[0]}" ] || platforms_folder=.

# platform_field FIELD: the words of FIELD, of every platform whose record
# has it, one a line.
platform_field() {
    local file
    for file in "$platforms_folder"/*.toml; do
        read_record "$file" || return 1
        # shellcheck disable=SC2086 # a list field, one word each
        [ -z "${record[$1]:-}" ] || printf '%s\n' ${record[$1]}
    done
}

# platform_where FIELD VALUE: the name of every platform whose FIELD is
# VALUE, one a line.
platform_where() {
    local file
    for file in "$platforms_folder"/*.toml; do
        read_record "$file" || return 1
        if [ "${record[$1]:-}" = "$2" ]; then
            file=${file##*/}
            printf '%s\n' "${file%.toml}"
        fi
    done
}

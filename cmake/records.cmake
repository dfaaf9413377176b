# Reads a record: a file of fields, in the subset of TOML that
# platforms/README.md describes, which Python's tomllib reads the same way:
# full-line # comments, blank lines, and
#   key = "value"
#   key = """value \
#       more of the value"""
# the second form for a value too long for one line: each line but the last
# ends in a backslash, which goes with the line break and the next line's
# leading blanks. The only escapes are \\, \" and \n.
#
# greet_read_record(FILE PREFIX KEYS...) sets PREFIX_KEY, the key in
# capitals, for each of KEYS: the record's value, or empty where the record
# leaves the field out. Any other key, a key given twice, a line of another
# form, an escape of another kind or a ";" (a list separator to CMake) in a
# value stops the configuration.
function(greet_read_record file prefix)
    set(keys ${ARGN})
    foreach(key IN LISTS keys)
        string(TOUPPER ${key} upper)
        set(value_${upper} "")
    endforeach()
    set(seen)
    file(READ ${file} text)
    string(FIND "${text}" ";" semicolon)
    set(number 0)
    set(open_key "")
    while(NOT text STREQUAL "")
        string(FIND "${text}" "\n" end)
        if(end EQUAL -1)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${text}" ${end} -1 text)
        endif()
        math(EXPR number "${number} + 1")
        set(where "${file}:${number}")
        if(NOT open_key STREQUAL "")
            # A continuation: its leading blanks go, as TOML takes them.
            string(REGEX REPLACE "^[ \t]+" "" line "${line}")
            set(body "${line}")
        elseif(line MATCHES "^[ \t]*(#.*)?$")
            continue()
        elseif(line MATCHES [[^([a-z_]+) = """(.*)$]])
            set(open_key ${CMAKE_MATCH_1})
            set(body "${CMAKE_MATCH_2}")
            set(value "")
        elseif(line MATCHES [[^([a-z_]+) = "(.*)"$]])
            set(open_key ${CMAKE_MATCH_1})
            set(value "")
            set(body "${CMAKE_MATCH_2}\"\"\"")
        else()
            message(FATAL_ERROR "${where}: not a comment, a blank line or key = \"value\": ${line}")
        endif()
        if(body MATCHES [[^(.*)"""$]])
            set(piece "${CMAKE_MATCH_1}")
            set(closed TRUE)
        elseif(body MATCHES [[^(.*)\\$]])
            set(piece "${CMAKE_MATCH_1}")
            set(closed FALSE)
        else()
            message(FATAL_ERROR "${where}: a value's line ends in neither \" nor \"\"\" nor \\")
        endif()
        if(NOT piece MATCHES [[^([^"\\;]|\\[\\"n])*$]])
            message(FATAL_ERROR "${where}: a value holds a \" or a ; or an escape other than "
                                "\\\\, \\\" and \\n: ${line}")
        endif()
        string(APPEND value "${piece}")
        if(NOT closed)
            continue()
        endif()
        string(TOUPPER ${open_key} upper)
        if(NOT open_key IN_LIST keys)
            message(FATAL_ERROR "${where}: ${open_key} is none of the fields a record holds: "
                                "${keys}")
        endif()
        if(open_key IN_LIST seen)
            message(FATAL_ERROR "${where}: ${open_key} is given twice")
        endif()
        list(APPEND seen ${open_key})
        # \\ first, kept apart as a character no value holds, so that the
        # backslash it leaves is not read as the start of \" or \n.
        string(ASCII 1 backslash)
        string(REPLACE [[\\]] "${backslash}" value "${value}")
        string(REPLACE [[\"]] "\"" value "${value}")
        string(REPLACE [[\n]] "\n" value "${value}")
        string(REPLACE "${backslash}" [[\]] value "${value}")
        set(value_${upper} "${value}")
        set(open_key "")
    endwhile()
    if(NOT open_key STREQUAL "")
        message(FATAL_ERROR "${file}: the value of ${open_key} has no closing \"\"\"")
    endif()
    foreach(key IN LISTS keys)
        string(TOUPPER ${key} upper)
        set(${prefix}_${upper} "${value_${upper}}" PARENT_SCOPE)
    endforeach()
endfunction()

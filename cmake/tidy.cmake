# clang-tidy over the program and its platform layer (main.cpp and
# platform/), for one platform, from that platform's own build's
# compile_commands.json: its target, its options and its architecture
# folders as its build has them. The tidy target runs it for every
# configured platform.
# Usage: cmake -DSOURCE=DIR -DBUILD=DIR -DPLATFORM=NAME -DCOMPILER=CXX
#              -DCOMPILE=OPTIONS -P tidy.cmake
# COMPILER is the record's compiler, empty for the build's own; COMPILE its
# compile options, a list.
# The program's own entries, those of the target greet, copied to a
# database of their own (the fixtures built beside it compile some of the
# same files with other folders), less the
# options that only GCC takes, which clang refuses (memory.cpp's
# -fno-tree-loop-distribute-patterns).
file(READ ${BUILD}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(files)
set(entries)
foreach(index RANGE ${last})
    string(JSON file GET "${commands}" ${index} file)
    string(JSON entry GET "${commands}" ${index})
    string(JSON command GET "${entry}" command)
    if(command MATCHES " -o CMakeFiles/greet\\.dir/")
        list(APPEND files ${file})
        string(REPLACE " -fno-tree-loop-distribute-patterns" "" command "${command}")
        string(REPLACE "\\" "\\\\" command "${command}")
        string(REPLACE "\"" "\\\"" command "${command}")
        string(JSON entry SET "${entry}" command "\"${command}\"")
        list(APPEND entries "${entry}")
    endif()
endforeach()
list(JOIN entries ",\n" entries)
set(database ${BUILD}/tidy)
file(WRITE ${database}/compile_commands.json "[\n${entries}\n]\n")

set(tidy clang-tidy)
set(target)
set(extra)
if(COMPILER STREQUAL "")
    set(target --target=x86_64-linux-gnu)
elseif(COMPILER MATCHES "^clang\\+\\+-(.+)$")
    set(tidy clang-tidy-${CMAKE_MATCH_1})
else()
    # The GNU cross compiler's own header folders, where clang might take
    # another triple's (mipsisa64r6el's for mips64el's).
    string(REGEX REPLACE "-g\\+\\+$" "" triple "${COMPILER}")
    set(target --target=${triple})
    list(APPEND extra -nostdinc)
    execute_process(COMMAND ${COMPILER} ${COMPILE} -xc++ -E -v -
                    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE search)
    string(REGEX REPLACE ".*<\\.\\.\\.> search starts here:\n(.*)End of search list.*" "\\1"
           search "${search}")
    string(REPLACE "\n" ";" search "${search}")
    foreach(folder IN LISTS search)
        string(STRIP "${folder}" folder)
        if(folder)
            list(APPEND extra -isystem ${folder})
        endif()
    endforeach()
endif()
# A record whose options name a target already needs no other.
if(COMPILE MATCHES "(^|;)--target=")
    set(target)
endif()
# clang has no back end for some of the records' architectures (alpha,
# hppa, sh4 in Debian 12's): those it cannot analyse.
string(REPLACE clang-tidy clang++ clang ${tidy})
execute_process(COMMAND ${clang} ${target} ${COMPILE} -fsyntax-only -x c++ /dev/null
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
    message(STATUS "${PLATFORM}: clang cannot compile for it with its options; not analysed")
    return()
endif()
set(arguments)
foreach(argument IN LISTS target extra)
    list(APPEND arguments --extra-arg-before=${argument})
endforeach()
message(STATUS "${PLATFORM}: ${tidy} on ${files}")
execute_process(COMMAND ${tidy} --quiet -p ${database} ${arguments} ${files}
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PLATFORM}: clang-tidy reports findings (above)")
endif()

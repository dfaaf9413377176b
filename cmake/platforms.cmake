# Reads the platform table, platforms.table at the top of the tree, and gives
#   GREET_ALL_PLATFORMS            every platform's name, in the table's order
#   GREET_PLATFORM_<name>_<COLUMN> each column of its row, the column's name in
#                                  capitals (OCI, DEBIAN, ARCH, COMPILER, ...);
#                                  ARCH, PACKAGES, COMPILE and LINK as lists
#   GREET_PLATFORM_<name>_OCI_NAME the OCI platform less its "linux/":
#                                  ARCHITECTURE or ARCHITECTURE/VARIANT
#   GREET_PLATFORM_<name>_LINKER   the linker its compiler runs, as
#                                  -print-prog-name takes it: ld, or ld.lld
#                                  where the link options say -fuse-ld=lld
# A column holding "-" is empty.
set(GREET_PLATFORM_COLUMNS
    OCI DEBIAN ARCH COMPILER PACKAGES EMULATOR CPU CLASS ORDER MACHINE OSABI LIMIT COMPILE LINK NEWER STACK KERNEL RPM)
set(GREET_PLATFORM_LIST_COLUMNS ARCH PACKAGES COMPILE LINK)

get_filename_component(GREET_PLATFORM_TABLE ${CMAKE_CURRENT_LIST_DIR}/../platforms.table ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GREET_PLATFORM_TABLE})
file(STRINGS ${GREET_PLATFORM_TABLE} greet_table_rows REGEX "^[^#]")

set(GREET_ALL_PLATFORMS)
list(LENGTH GREET_PLATFORM_COLUMNS greet_column_count)
foreach(row IN LISTS greet_table_rows)
    string(REPLACE "|" ";" cells "${row}")
    list(LENGTH cells cell_count)
    math(EXPR wanted "${greet_column_count} + 1")
    if(NOT cell_count EQUAL wanted)
        message(FATAL_ERROR "platforms.table: ${cell_count} columns, not ${wanted}, in: ${row}")
    endif()
    list(POP_FRONT cells name)
    string(STRIP "${name}" name)
    list(APPEND GREET_ALL_PLATFORMS ${name})
    foreach(column IN LISTS GREET_PLATFORM_COLUMNS)
        list(POP_FRONT cells value)
        string(STRIP "${value}" value)
        if(value STREQUAL "-")
            set(value "")
        endif()
        if(column IN_LIST GREET_PLATFORM_LIST_COLUMNS)
            separate_arguments(value UNIX_COMMAND "${value}")
        endif()
        set(GREET_PLATFORM_${name}_${column} "${value}")
    endforeach()
    string(REGEX REPLACE "^linux/" "" GREET_PLATFORM_${name}_OCI_NAME "${GREET_PLATFORM_${name}_OCI}")
    set(GREET_PLATFORM_${name}_LINKER ld)
    foreach(option IN LISTS GREET_PLATFORM_${name}_LINK)
        if(option MATCHES "^-fuse-ld=(.+)$")
            set(GREET_PLATFORM_${name}_LINKER ld.${CMAKE_MATCH_1})
        endif()
    endforeach()
endforeach()
unset(greet_table_rows)

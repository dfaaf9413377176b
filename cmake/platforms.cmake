# Reads the platforms' records, platforms/<name>.toml at the top of the tree
# (platforms/README.md says what each field holds), and gives
#   GREET_ALL_PLATFORMS            every platform's name, in the order of the
#                                  records' position fields
#   GREET_PLATFORM_<name>_<FIELD>  each field of its record, the field's name
#                                  in capitals (OCI, DEBIAN, ARCH, COMPILER,
#                                  ...), empty where the record leaves it out;
#                                  ARCH, PACKAGES, COMPILE and LINK as lists
#   GREET_PLATFORM_<name>_OCI_NAME the OCI platform less its "linux/":
#                                  ARCHITECTURE or ARCHITECTURE/VARIANT
#   GREET_PLATFORM_<name>_LINKER   the linker its compiler runs, as
#                                  -print-prog-name takes it: ld, or ld.lld
#                                  where the link options say -fuse-ld=lld
include(${CMAKE_CURRENT_LIST_DIR}/records.cmake)
set(GREET_PLATFORM_FIELDS
    position oci debian arch compiler packages emulator cpu class order machine osabi limit compile
    link newer stack kernel rpm)
set(GREET_PLATFORM_LIST_FIELDS ARCH PACKAGES COMPILE LINK)

get_filename_component(GREET_PLATFORM_RECORDS ${CMAKE_CURRENT_LIST_DIR}/../platforms ABSOLUTE)
file(GLOB greet_records CONFIGURE_DEPENDS ${GREET_PLATFORM_RECORDS}/*.toml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${greet_records})

set(greet_positions)
foreach(record IN LISTS greet_records)
    get_filename_component(name ${record} NAME_WE)
    greet_read_record(${record} GREET_PLATFORM_${name} ${GREET_PLATFORM_FIELDS})
    set(position ${GREET_PLATFORM_${name}_POSITION})
    if(NOT position MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "${record}: its position is \"${position}\", not a number from 1")
    endif()
    if(DEFINED greet_platform_at_${position})
        message(FATAL_ERROR
                "${record}: ${greet_platform_at_${position}} has position ${position} too")
    endif()
    set(greet_platform_at_${position} ${name})
    list(APPEND greet_positions ${position})
    foreach(field IN LISTS GREET_PLATFORM_LIST_FIELDS)
        set(value "${GREET_PLATFORM_${name}_${field}}")
        separate_arguments(GREET_PLATFORM_${name}_${field} UNIX_COMMAND "${value}")
    endforeach()
    set(oci "${GREET_PLATFORM_${name}_OCI}")
    string(REGEX REPLACE "^linux/" "" GREET_PLATFORM_${name}_OCI_NAME "${oci}")
    set(GREET_PLATFORM_${name}_LINKER ld)
    foreach(option IN LISTS GREET_PLATFORM_${name}_LINK)
        if(option MATCHES "^-fuse-ld=(.+)$")
            set(GREET_PLATFORM_${name}_LINKER ld.${CMAKE_MATCH_1})
        endif()
    endforeach()
endforeach()

list(SORT greet_positions COMPARE NATURAL)
set(GREET_ALL_PLATFORMS)
foreach(position IN LISTS greet_positions)
    list(APPEND GREET_ALL_PLATFORMS ${greet_platform_at_${position}})
    unset(greet_platform_at_${position})
endforeach()
unset(greet_positions)
unset(greet_records)

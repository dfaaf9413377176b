# loong64 is built by clang (--target in the platform's row), since Debian 12
# has no GNU compiler for LoongArch, nor a C++ library or C library built for
# it. The program uses only the C++ library's header-only parts (std::span,
# std::string_view, std::size_t, concepts), which depend on nothing of the
# processor but its data model and byte order; AArch64's headers, from
# Debian's arm64 cross packages, are built for the same ones, LP64 and little
# endian, so they stand in. The kernel's <asm/...> headers come from the
# platform's own folder, platform/arch/loongarch64/asm, which is searched
# first; the generic ones they include (asm-generic/, linux/) are the same
# for every architecture and come from the same cross packages.
set(hello_loong64_headers /usr/aarch64-linux-gnu/include)
set(CMAKE_CXX_FLAGS_INIT -nostdinc++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${hello_loong64_headers}/c++/12
    ${hello_loong64_headers}/c++/12/aarch64-linux-gnu
    ${hello_loong64_headers})

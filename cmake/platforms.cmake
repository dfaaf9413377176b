# Every platform hello is built for, one row each:
#   name  Debian cross compiler's triple (none for the native amd64)
#         qemu-user program   oldest processor model it must run on
#         OCI architecture    OCI variant (none where the platform has none)
# and gives HELLO_PLATFORM_<name>_OCI, the OCI platform less its "linux/":
# ARCHITECTURE or ARCHITECTURE/VARIANT.
# The compiler, its flags and the architecture folder for each cross platform
# are in toolchains/<name>.cmake.
set(HELLO_ALL_PLATFORMS amd64 386 arm64 arm-v7 arm-v6 arm-v5 riscv64 ppc64le s390x mips64le)

function(hello_platform name triple qemu cpu oci_arch oci_variant)
    set(HELLO_PLATFORM_${name}_TRIPLE ${triple} PARENT_SCOPE)
    set(HELLO_PLATFORM_${name}_QEMU ${qemu} PARENT_SCOPE)
    set(HELLO_PLATFORM_${name}_CPU ${cpu} PARENT_SCOPE)
    if(oci_variant)
        set(HELLO_PLATFORM_${name}_OCI ${oci_arch}/${oci_variant} PARENT_SCOPE)
    else()
        set(HELLO_PLATFORM_${name}_OCI ${oci_arch} PARENT_SCOPE)
    endif()
endfunction()

# The x86-64 baseline: qemu64 less the three features it has beyond the first
# x86-64 processors. pentium2 is the oldest i686 model qemu offers. qemu's
# z196 model names facilities that its emulator lacks (crypto functions,
# decimal floating point, some system-level ones) and refuses to start with
# them, so they are switched off; code for -march=z196 uses none of them, and
# every instruction the z196 brought in stays on.
set(z196 "z196-base,msa=off,dateh2=off,cmpsceh=off,pfpo=off,dfphp=off,dfp=off,emon=off,parseh=off")
string(APPEND z196 ",hfpue=off,hfpm=off,nonqks=off,csske=off,asnlxr=off,tods=off")
hello_platform(amd64    ""                     qemu-x86_64   "qemu64,-pni,-cx16,-lahf-lm" amd64    "")
hello_platform(386      i686-linux-gnu         qemu-i386     pentium2         386      "")
hello_platform(arm64    aarch64-linux-gnu      qemu-aarch64  cortex-a53       arm64    v8)
hello_platform(arm-v7   arm-linux-gnueabihf    qemu-arm      cortex-a8        arm      v7)
hello_platform(arm-v6   arm-linux-gnueabi      qemu-arm      arm1176          arm      v6)
hello_platform(arm-v5   arm-linux-gnueabi      qemu-arm      arm926           arm      v5)
hello_platform(riscv64  riscv64-linux-gnu      qemu-riscv64  sifive-u54       riscv64  "")
hello_platform(ppc64le  powerpc64le-linux-gnu  qemu-ppc64le  power8           ppc64le  "")
hello_platform(s390x    s390x-linux-gnu        qemu-s390x    ${z196}          s390x    "")
hello_platform(mips64le mips64el-linux-gnuabi64 qemu-mips64el MIPS64R2-generic mips64le "")

#!/usr/bin/env bash
# Boots one platform's programs on a kernel of the records in KERNELS (this
# folder's kernels/) under full-system emulation, with a deadline, and keeps
# what the console showed:
#
#   boot.sh MODE KERNELS CACHE NAME WORK GREET INIT [REGISTER]
#
# MODE cases: the initial ramdisk's /init is INIT, the harness
#   (tests/kernel/init), which runs the case table; the boot passes when its
#   last line, "greet-kernel: done", came out. The console goes to
#   WORK/console.log, which the case tests read.
# MODE init: /greet itself is the kernel's /init; the boot passes when the
#   console shows the line and then the kernel's report that init exited
#   with status 0 (exitcode=0x00000000).
#
# CACHE/NAME holds the kernel that fetch.sh or build.sh left, and
# CACHE/firmware/FIRMWARE the firmware that firmware.sh built, where the
# record's firmware field names one. qemu is stopped once the console shows
# the boot's last line, whether or not the guest would end by itself
# (sparc64's firmware, after the kernel's panic, boots it again, for ever).
# A missing qemu-system program, cpio, kernel or firmware skips (77), or
# fails where GREET_REQUIRE_TOOLS=1.
set -uo pipefail
mode=$1 kernels=$2 cache=$3 name=$4 work=$5 greet=$6 init=$7 register=${8:-}
. "$(dirname "$0")/common.sh"
log=$work/console.log
# No case test may read the log of an earlier boot.
mkdir -p "$work" && rm -f "$log"

kernel_record "$kernels" "$name"
qemu=$(field qemu) qemu_package=$(field qpackage) machine=$(field machine) cpu=$(field cpu)
console=$(field console) options=$(field options) append=$(field append) firmware=$(field firmware)

command -v "$qemu" >/dev/null || skip "$qemu is not installed (apt-get install $qemu_package)"
command -v cpio >/dev/null || skip "cpio is not installed (apt-get install cpio)"
[ -s "$cache/$name/kernel" ] ||
    skip "no kernel for $name in $cache (kernel/fetch/$name or kernel/build/$name makes it)"
[ -z "$firmware" ] || [ -s "$cache/firmware/$firmware/firmware" ] ||
    skip "no firmware $firmware in $cache (kernel/firmware/$firmware makes it)"

# The initial ramdisk, as the kernel unpacks it over its own, which already
# holds /dev/console.
root=$work/root
rm -rf "$root"
mkdir -p "$root/proc" "$root/dev" "$root/tmp"
install_file() {
    cp "$1" "$root/$2" && chmod 0755 "$root/$2" || fail "cannot copy $1 into the initial ramdisk"
}
install_file "$greet" greet
install_file "$init" init
[ -z "$register" ] || install_file "$register" register
(cd "$root" && find . | LC_ALL=C sort | cpio -o -H newc --quiet -R 0:0) >"$work/initramfs.cpio" ||
    fail "cpio could not write the initial ramdisk"

# The boot's last line: the harness's, or the kernel's word that init ended.
case $mode in
cases) rdinit=/init last='greet-kernel: done' ;;
init) rdinit=/greet last='exitcode=' ;;
*) fail "unknown mode $mode" ;;
esac

# One boot, on one processor, with no network and no display; a panic
# reboots at once, which -no-reboot turns into qemu's exit. The deadline
# allows for a 2-core machine running other tests beside; the slowest
# boot seen there, two at once on two processors, took 8 s.
deadline=${GREET_KERNEL_DEADLINE:-60}
command=("$qemu" -M "$machine")
[ -z "$cpu" ] || command+=(-cpu "$cpu")
[ -z "$firmware" ] || command+=(-bios "$cache/firmware/$firmware/firmware")
# The record's options are a list of words, split here as the shell splits.
command+=(-m 512 -smp 1 -nic none -nographic -no-reboot $options
    -kernel "$cache/$name/kernel" -initrd "$work/initramfs.cpio"
    -append "console=$console panic=-1 rdinit=$rdinit quiet${append:+ $append}")
# Boots once, into the log, and reports how long qemu ran.
boot_once() {
    local started ended status stopped=0
    started=$(date +%s.%N)
    timeout -k 5 "$deadline" "${command[@]}" </dev/null >"$log" 2>&1 &
    local qemu_pid=$!
    # Until qemu ends, or the last line has come out whole (its line feed
    # too: only the lines before the log's last line feed are read); then
    # qemu, if it is still there, is stopped by its pid. The lines are
    # matched from a string, not through a pipe: under pipefail, a grep -q
    # that stops at the first match would make head, still writing, die of
    # SIGPIPE, and the whole test false.
    while kill -0 "$qemu_pid" 2>/dev/null; do
        if grep -aq "$last" <<< "$(head -n "$(wc -l <"$log")" "$log")"; then
            kill "$qemu_pid" 2>/dev/null
            stopped=1
            break
        fi
        sleep 0.1
    done
    wait "$qemu_pid"
    status=$?
    ended=$(date +%s.%N)
    # The console's line ends and the firmware's terminal controls (a reset,
    # clearing the screen) off, so that each line reads as it was written.
    sed 's/\r//g; s/\x1bc//g; s/\x1b\[[0-9;?]*[A-Za-z]//g' "$log" >"$log.tmp" && mv "$log.tmp" "$log"
    printf '%s kernel %s: qemu ran %.1f s\n' "$name" "$(cat "$cache/$name/version")" "$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')"
    if [ "$stopped" = 0 ] && { [ "$status" = 124 ] || [ "$status" = 137 ]; }; then
        tail -n 20 "$log"
        fail "no end within $deadline s"
    fi
}

# The line, and after it the kernel's word that init ended with status 0.
# The kernel may have left a line of its own unfinished before it (the cases
# boot checks the exact bytes).
line_then_exit_0() {
    awk '/Hello, World!$/ { line = 1 } line && /exitcode=0x00000000/ { found = 1 } END { exit !found }' "$log"
}

boot_once
# An init that writes to the console and exits at once may lose its line:
# the console's driver sends what a program writes from its interrupt, and
# the kernel, which panics as init exits, turns interrupts off first. On a
# busy machine that is seen (riscv64's Debian kernel lost it in 1 boot of
# 48, and never when init waited a second before it exited), so where the
# kernel reported exit status 0 with no line before it, the boot is made
# again, twice at most: a program that writes no line fails all three.
if [ "$mode" = init ]; then
    for again in 1 2; do
        line_then_exit_0 || ! grep -aq 'exitcode=0x00000000' "$log" || {
            echo "the kernel reported exit status 0, and its console showed no line before it: booting again"
            boot_once
            continue
        }
        break
    done
fi

case $mode in
cases)
    grep -ao 'greet-kernel: .*' "$log"
    grep -aq 'greet-kernel: done$' "$log" || { tail -n 40 "$log"; fail "the case table did not finish"; }
    ;;
init)
    line_then_exit_0 || {
        tail -n 40 "$log"
        reported=$(grep -ao -m 1 'exitcode=0x[0-9a-f]*' "$log")
        fail "no line followed by exitcode=0x00000000${reported:+ (the kernel reported $reported)}"
    }
    grep -a -m 1 'exitcode=' "$log"
    ;;
esac
exit 0

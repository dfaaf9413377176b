#!/usr/bin/env bash
# A stand-in for a qemu-system program whose guest's init exits 0 without a
# line: it ignores its arguments and prints the kernel's report alone. boot.sh
# boots it three times, then fails.
echo 'Kernel panic - not syncing: Attempted to kill init! exitcode=0x00000000'

#!/usr/bin/env bash
# A stand-in for a qemu-system program whose guest's init prints the line
# and exits with status 1: it ignores its arguments and prints the line and
# the kernel's report of that exit. boot.sh's as-init boot must fail.
echo 'Hello, World!'
echo 'Kernel panic - not syncing: Attempted to kill init! exitcode=0x00000100'

#!/usr/bin/env bash
# A stand-in for a qemu-system program whose guest never ends: it ignores
# its arguments and waits. boot.sh's deadline must end it.
exec sleep 600

#!/bin/sh
# A stand-in for greet that writes nothing and exits 0: the harness must
# report the missing line.
exit 0

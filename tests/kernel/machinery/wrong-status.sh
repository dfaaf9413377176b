#!/bin/sh
# A stand-in for greet that writes the line and exits 3: it ends as greet
# does, by an exit, but with another status, which the harness must report.
printf 'Hello, World!\n'
exit 3

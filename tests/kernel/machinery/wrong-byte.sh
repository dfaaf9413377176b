#!/bin/sh
# A stand-in for greet that writes one byte wrong: the harness must report it.
printf 'Hello, World?\n'

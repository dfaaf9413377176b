#!/bin/sh
# A stand-in for hello that writes one byte wrong: the harness must report it.
printf 'Hello, World?\n'
